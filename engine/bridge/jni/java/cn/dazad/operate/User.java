package cn.dazad.operate;

import java.security.SecureRandom;
import java.util.concurrent.atomic.AtomicInteger;

/** A publisher account of the stand-in: a local account with a session token as its state. */
public final class User {
  private static final AtomicInteger sessions = new AtomicInteger();
  private final String uid, name, state;

  User(String name) {
    this.name = name;
    this.uid = "local-" + name.toLowerCase().replaceAll("[^a-z0-9]", "-");
    this.state = "session-" + Integer.toUnsignedString(new SecureRandom().nextInt()) + "-" + sessions.incrementAndGet();
  }

  public String getUid() {
    return uid;
  }

  public String getName() {
    return name;
  }

  public String getNick() {
    return name;
  }

  public String getState() {
    return state;
  }
}
