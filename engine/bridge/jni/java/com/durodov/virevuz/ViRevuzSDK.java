package com.durodov.virevuz;

import com.durodov.virevuz.listener.OnAuInitListener;
import qp.standin.Screens;
import qp.standin.Settings;

/** Stand-in of the advertising SDK's entry class (see engine/bridge/inprocess/AdvertStandIn.cpp). */
public final class ViRevuzSDK {
  private ViRevuzSDK() {}

  static boolean digits(String s, int n) {
    return s != null && s.length() == n && s.chars().allMatch(c -> c >= '0' && c <= '9');
  }

  public static void init(Object activity, String appId, OnAuInitListener listener) {
    Screens.ADVERT_THREAD.execute(() -> {
      if (digits(appId, 4)) listener.onSucceed();
      else listener.onFailed("the application id must be 4 digits, not \"" + appId + "\"");
    });
  }

  public static boolean isValidPositionID(String posId) {
    return digits(posId, 5) && !Settings.get("advert", "ask").equals("position-rejected");
  }
}
