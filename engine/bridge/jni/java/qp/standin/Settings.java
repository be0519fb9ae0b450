package qp.standin;

import java.util.concurrent.ConcurrentHashMap;

/** The stand-ins' settings: how each screen is answered, the advert's outcome, the data folder. */
public final class Settings {
  private static final ConcurrentHashMap<String, String> values = new ConcurrentHashMap<>();

  private Settings() {}

  public static void set(String key, String value) {
    values.put(key, value);
  }

  public static String get(String key, String fallback) {
    return values.getOrDefault(key, fallback);
  }
}
