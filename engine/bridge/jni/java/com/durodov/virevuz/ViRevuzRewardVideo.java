package com.durodov.virevuz;

import com.durodov.virevuz.listener.OnAuRewardVideoAdListener;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import qp.standin.Screens;
import qp.standin.Settings;

/** Stand-in of a rewarded video: creating it starts the load; show() plays the stand-in's screen. */
public final class ViRevuzRewardVideo {
  private final OnAuRewardVideoAdListener listener;
  private volatile boolean loaded;
  private final AtomicBoolean shown = new AtomicBoolean(false);

  public ViRevuzRewardVideo(Object activity, String posId, OnAuRewardVideoAdListener listener) {
    this.listener = listener;
    Screens.ADVERT_THREAD.schedule(() -> {
      if (Settings.get("advert", "ask").equals("load-failed")) {
        listener.onVideoAdFailed("no advert to show (stand-in set to fail its loads)");
        return;
      }
      loaded = true;
      listener.onVideoAdLoaded();
    }, Screens.intSetting("advert.load-ms", 300), TimeUnit.MILLISECONDS);
  }

  public boolean isReady() {
    return loaded && !shown.get();
  }

  public void show() {
    if (!loaded || shown.getAndSet(true)) return;
    Screens.ADVERT_THREAD.execute(() -> {
      listener.onVideoAdShow();
      Screens.ask("advert", "Stand-in advert",
          "Not a real advert: on the desktop the publisher's advertising SDK is replaced by this screen.",
          new String[] {"close"}, Screens.intSetting("advert.seconds", 5), Screens.ADVERT_THREAD, choice -> {
            if (choice.equals("end") || choice.equals("watched")) listener.onVideoAdComplete();
            listener.onVideoAdClosed();
          });
    });
  }
}
