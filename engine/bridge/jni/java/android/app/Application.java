package android.app;

import java.util.ArrayList;
import java.util.List;

/** Stand-in of the Android application: it keeps the activity lifecycle callbacks. */
public class Application {
  public interface ActivityLifecycleCallbacks {
    void onActivityCreated(Object activity, Object savedInstanceState);

    void onActivityStarted(Object activity);

    void onActivityResumed(Object activity);

    void onActivityPaused(Object activity);

    void onActivityStopped(Object activity);

    void onActivitySaveInstanceState(Object activity, Object outState);

    void onActivityDestroyed(Object activity);
  }

  private final List<ActivityLifecycleCallbacks> callbacks = new ArrayList<>();

  public synchronized void registerActivityLifecycleCallbacks(ActivityLifecycleCallbacks c) {
    callbacks.add(c);
  }

  public synchronized int lifecycleCallbackCount() {
    return callbacks.size();
  }

  synchronized List<ActivityLifecycleCallbacks> callbacks() {
    return new ArrayList<>(callbacks);
  }
}
