package qp.bridge.test;

import java.util.ArrayList;
import java.util.List;

/** The bridge contract's test class; its C++ twin is in tests/engine/bridge_inprocess_test.cpp. */
public class Probe {
  public interface Listener {
    void onCall(int thread, int i);

    void onDone(int thread);

    int transform(int x);

    void boom();
  }

  public static final String GREETING = "hello";
  private static final List<Thread> threads = new ArrayList<>();

  public final String label;
  public int count;

  public Probe(String name, int count) {
    this.label = name;
    this.count = count;
  }

  public String name() {
    return label;
  }

  public int count() {
    return count;
  }

  public int add(int n) {
    count += n;
    return count;
  }

  public boolean isNamed(String n) {
    return label.equals(n);
  }

  public Probe self() {
    return this;
  }

  public Object nothing() {
    return null;
  }

  public void fail(String why) {
    throw new IllegalStateException(why);
  }

  public static int twice(int x) {
    return 2 * x;
  }

  public static Probe make(String name) {
    return new Probe(name, 0);
  }

  public static Object echo(Object o) {
    return o;
  }

  public static int callAndReturn(Listener l, int x) {
    return l.transform(x);
  }

  public static String callThrowing(Listener l) {
    try {
      l.boom();
      return "nothing thrown";
    } catch (RuntimeException e) {
      return String.valueOf(e.getMessage());
    }
  }

  public static synchronized void callFromThreads(Listener l, int count, int times) {
    for (int t = 0; t < count; ++t) {
      final int index = t;
      Thread th = new Thread(() -> {
        for (int i = 0; i < times; ++i) l.onCall(index, i);
        l.onDone(index);
      }, "probe " + t);
      th.start();
      threads.add(th);
    }
  }

  public static void joinThreads() throws InterruptedException {
    List<Thread> done;
    synchronized (Probe.class) {
      done = new ArrayList<>(threads);
      threads.clear();
    }
    for (Thread t : done) t.join();
  }
}
