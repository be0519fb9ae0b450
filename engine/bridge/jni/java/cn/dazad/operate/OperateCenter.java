package cn.dazad.operate;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.List;
import qp.standin.Screens;
import qp.standin.Settings;

/**
 * Stand-in of the operations SDK (see engine/bridge/inprocess/OperateStandIn.cpp, whose
 * behaviour and settings this matches): the agreement, a local account, the quit question.
 */
public final class OperateCenter {
  public interface OnInitGlobalListener {
    void onInitFinished(boolean isLogin, User user);

    void onUserAccountLogout(boolean fromUserCenter);

    void onSwitchUserAccountFinished(boolean fromUserCenter, User user);
  }

  public interface OnLoginFinishedListener {
    void onLoginFinished(boolean success, int resultCode, User user);
  }

  public interface OnQuitGameListener {
    void onQuitGame(boolean shouldQuit);
  }

  public interface OnRechargeFinishedListener {
    void onRechargeFinished(boolean success, int resultCode, String msg);
  }

  private static OperateCenter instance;
  private User user;
  private OnInitGlobalListener initListener;
  private OperateConfig config;
  private String server;

  /** Told of every change of the logged-in account (the cloud archives' stand-in). */
  interface AccountWatcher {
    void accountChanged(User before, User after);
  }

  private static volatile AccountWatcher accountWatcher;

  static void watchAccount(AccountWatcher w) {
    accountWatcher = w;
  }

  private static void accountChanged(User before, User after) {
    String a = before == null ? "" : before.getUid(), b = after == null ? "" : after.getUid();
    AccountWatcher w = accountWatcher;
    if (w != null && !a.equals(b)) w.accountChanged(before, after);
  }

  private OperateCenter() {
    String name = readAccount();
    if ((name == null || name.isEmpty()) && Settings.get("signed-in", "no").equals("yes")) {
      name = Settings.get("account", "Player");
      storeAccount(name);
    }
    if (name != null && !name.isEmpty()) user = new User(name);
  }

  public static synchronized OperateCenter getInstance() {
    if (instance == null) instance = new OperateCenter();
    return instance;
  }

  public static String getVersion() {
    return "stand-in 1.0";
  }

  public synchronized void setConfig(OperateConfig c) {
    config = c;
  }

  static int codeOf(String choice, int fallback) {
    try {
      return Integer.parseInt(choice);
    } catch (NumberFormatException e) {
      return fallback;
    }
  }

  public void gameProtocol(Object activity, OperateConfig c, OpeResultListener listener) {
    Screens.ask("agreement", "Game agreement",
        "Quiet Paws stores your progress on this computer. Agree to the game's terms to play.",
        new String[] {"agree", "refuse"}, 0, Screens.OPERATE_THREAD, choice -> {
          int code = choice.equals("agree") ? 0 : codeOf(choice, 1);
          listener.onResult(code, code == 0 ? "agreed" : "refused");
        });
  }

  public void init(Object activity, OnInitGlobalListener listener) {
    User u;
    synchronized (this) {
      initListener = listener;
      u = user;
    }
    Screens.OPERATE_THREAD.execute(() -> listener.onInitFinished(u != null, u));
  }

  private void login(OnLoginFinishedListener listener, boolean switching) {
    String n = Settings.get("account", "Player");
    synchronized (this) {
      if (switching && user != null && user.getName().equals(n)) n = n + " 2";
    }
    final String name = n;
    Screens.ask("login", switching ? "Switch account" : "Publisher account",
        "Log in with the local account \"" + name + "\" on this computer.", new String[] {"log in", "cancel"}, 0,
        Screens.OPERATE_THREAD, choice -> {
          if (!choice.equals("log in")) {
            listener.onLoginFinished(false, codeOf(choice, 1), null);
            return;
          }
          User u = new User(name), before;
          OnInitGlobalListener init;
          synchronized (this) {
            before = user;
            user = u;
            init = initListener;
          }
          storeAccount(name);
          listener.onLoginFinished(true, 0, u);
          if (switching && init != null) init.onSwitchUserAccountFinished(false, u);
          accountChanged(before, u);
        });
  }

  public void login(Object activity, OnLoginFinishedListener listener) {
    login(listener, false);
  }

  public void switchAccount(Object activity, OnLoginFinishedListener listener) {
    login(listener, true);
  }

  public void logout() {
    OnInitGlobalListener init;
    User before;
    synchronized (this) {
      before = user;
      user = null;
      init = initListener;
    }
    storeAccount("");
    Screens.OPERATE_THREAD.execute(() -> {
      if (init != null) init.onUserAccountLogout(false);
      accountChanged(before, null);
    });
  }

  public synchronized void setServer(String id) {
    server = id;
  }

  public void shouldQuitGame(Object activity, OnQuitGameListener listener) {
    Screens.ask("quit", "Quit Quiet Paws?", "", new String[] {"stay", "quit"}, 0, Screens.OPERATE_THREAD,
        choice -> listener.onQuitGame(choice.equals("quit")));
  }

  public void share(Object activity) {
    Screens.openPage("share");
  }

  public void comment(Object activity) {
    Screens.openPage("comment");
  }

  public synchronized User getCurrentAccount() {
    return user;
  }

  public synchronized boolean isLogin() {
    return user != null;
  }

  public void recharge(Object activity, int money, String mark, String commodity, OnRechargeFinishedListener l) {
    Screens.OPERATE_THREAD.execute(() -> l.onRechargeFinished(false, 1, "no payments in the stand-in"));
  }

  private static Path accountFile() {
    String folder = Settings.get("folder", "");
    return folder.isEmpty() ? null : Paths.get(folder, "account.txt");
  }

  private static String readAccount() {
    Path f = accountFile();
    try {
      if (f == null || !Files.exists(f)) return null;
      List<String> lines = Files.readAllLines(f, StandardCharsets.UTF_8);
      return lines.isEmpty() ? null : lines.get(0);
    } catch (IOException e) {
      return null;
    }
  }

  private static void storeAccount(String name) {
    Path f = accountFile();
    if (f == null) return;
    try {
      Files.createDirectories(f.getParent());
      if (name.isEmpty()) {
        Files.deleteIfExists(f);
        return;
      }
      Path tmp = Paths.get(f + ".tmp");
      Files.write(tmp, (name + "\n").getBytes(StandardCharsets.UTF_8));
      Files.move(tmp, f, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    } catch (IOException e) {
      System.err.println("stand-in: the account cannot be stored: " + e);
    }
  }
}
