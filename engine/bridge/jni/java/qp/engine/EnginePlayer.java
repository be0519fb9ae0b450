package qp.engine;

import java.util.concurrent.atomic.AtomicInteger;

/** The engine's player: the current activity, and the view that comes back after an SDK screen. */
public class EnginePlayer {
  public static final EngineActivity currentActivity = new EngineActivity();

  private final AtomicInteger resumes = new AtomicInteger();
  private final AtomicInteger focusGains = new AtomicInteger();

  public int resume() {
    return resumes.incrementAndGet();
  }

  public void windowFocusChanged(boolean focus) {
    if (focus) focusGains.incrementAndGet();
  }

  public int resumeCount() {
    return resumes.get();
  }

  public int focusCount() {
    return focusGains.get();
  }
}
