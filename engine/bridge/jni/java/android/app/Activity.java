package android.app;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Stand-in of an Android activity: its interface thread (runOnUiThread), its application, and
 * the lifecycle callbacks told when an SDK screen covers it and goes away.
 */
public class Activity {
  private volatile Thread uiThread;
  private final ExecutorService ui =
      Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "interface thread");
        t.setDaemon(true);
        uiThread = t;
        return t;
      });
  private final Application application = new Application();

  public void runOnUiThread(Runnable r) {
    if (Thread.currentThread() == uiThread) r.run();
    else ui.execute(r);
  }

  public Application getApplication() {
    return application;
  }

  public void covered() {
    notifyLifecycle(false);
  }

  public void returned() {
    notifyLifecycle(true);
  }

  private void notifyLifecycle(boolean back) {
    runOnUiThread(() -> {
      for (Application.ActivityLifecycleCallbacks c : application.callbacks()) {
        try {
          if (back) {
            c.onActivityStarted(this);
            c.onActivityResumed(this);
          } else {
            c.onActivityPaused(this);
            c.onActivityStopped(this);
          }
        } catch (RuntimeException e) {
          System.err.println("stand-in: a lifecycle callback failed: " + e);
        }
      }
    });
  }
}
