package qp.standin;

import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import qp.engine.EnginePlayer;

/**
 * The stand-ins ask the player through here. The setting named like the screen's kind says how:
 * "ask" (the default) shows it through the host; any other value is the answer, at once. With no
 * host, "ask" takes the first choice. A screen with seconds > 0 answers "end" when they run out.
 */
public final class Screens {
  public interface Answered {
    void answered(String choice);
  }

  private static volatile ScreenHost host;
  private static final AtomicInteger next = new AtomicInteger(1);

  private Screens() {}

  public static void setHost(ScreenHost h) {
    host = h;
  }

  public static void toast(String text) {
    ScreenHost h = host;
    if (h != null) h.toast(text);
  }

  /** A publisher page: the address in setting "page.<key>", opened through the host. */
  public static void openPage(String key) {
    String url = Settings.get("page." + key, "https://quietpaws.example/pages/" + key);
    System.err.println("stand-in: opening the page " + url);
    ScreenHost h = host;
    if (h != null) h.openUrl(url);
  }

  public static int intSetting(String key, int fallback) {
    try {
      return Integer.parseInt(Settings.get(key, Integer.toString(fallback)));
    } catch (NumberFormatException e) {
      return fallback;
    }
  }

  public static final ScheduledExecutorService ADVERT_THREAD = callbackThread("advertising SDK");
  public static final ScheduledExecutorService OPERATE_THREAD = callbackThread("operations SDK");

  public static void ask(String kind, String title, String text, String[] choices, int seconds,
      ScheduledExecutorService replyOn, Answered answered) {
    String how = Settings.get(kind, "ask");
    String id = kind + "-" + next.getAndIncrement();
    ScreenHost h = host;
    if (!how.equals("ask")) {
      replyOn.execute(() -> answered.answered(how));
      return;
    }
    if (h == null) {
      System.err.println("stand-in: no screen host for the " + kind + " screen; taking \"" + choices[0] + "\"");
      replyOn.execute(() -> answered.answered(choices[0]));
      return;
    }
    ScreenAnswer answer = new ScreenAnswer(replyOn, choice -> {
      h.hide(id);
      EnginePlayer.currentActivity.returned();
      answered.answered(choice);
    });
    EnginePlayer.currentActivity.covered();
    h.show(id, kind, title, text, String.join("|", choices), seconds, answer);
    if (seconds > 0) replyOn.schedule(() -> answer.choose("end"), seconds, TimeUnit.SECONDS);
  }

  /** A thread of a stand-in's own for its callbacks. */
  public static ScheduledExecutorService callbackThread(String name) {
    return java.util.concurrent.Executors.newSingleThreadScheduledExecutor(r -> {
      Thread t = new Thread(r, name);
      t.setDaemon(true);
      return t;
    });
  }
}
