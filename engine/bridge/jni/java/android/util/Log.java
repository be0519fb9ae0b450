package android.util;

/** Stand-in of Android's system log: lines go to standard error. */
public final class Log {
  private Log() {}

  public static int i(String tag, String msg) {
    String line = "I/" + tag + ": " + msg;
    System.err.println(line);
    return line.length();
  }
}
