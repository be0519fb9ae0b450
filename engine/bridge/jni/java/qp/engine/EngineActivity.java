package qp.engine;

/** The engine's activity: it holds the engine's player. */
public class EngineActivity extends android.app.Activity {
  public final EnginePlayer player = new EnginePlayer();
}
