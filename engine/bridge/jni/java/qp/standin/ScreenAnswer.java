package qp.standin;

import java.util.concurrent.Executor;
import java.util.concurrent.atomic.AtomicBoolean;

/** Where a screen's choice goes: once, on the stand-in's own thread. */
public final class ScreenAnswer {
  private final AtomicBoolean once = new AtomicBoolean(false);
  private final Executor replyOn;
  private final Screens.Answered answered;

  ScreenAnswer(Executor replyOn, Screens.Answered answered) {
    this.replyOn = replyOn;
    this.answered = answered;
  }

  public void choose(String choice) {
    if (!once.getAndSet(true)) replyOn.execute(() -> answered.answered(choice));
  }
}
