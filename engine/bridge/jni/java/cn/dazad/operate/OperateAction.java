package cn.dazad.operate;

import qp.standin.Screens;

/** The publisher's pages: support answers whether a key has a page, perform opens it. */
public final class OperateAction {
  private OperateAction() {}

  public static void support(String key, OpeResultListener listener) {
    Screens.OPERATE_THREAD.execute(() -> {
      if (key.isEmpty()) listener.onResult(2, "no page without a key");
      else listener.onResult(0, "the page " + key + " is available");
    });
  }

  public static int perform(String key) {
    if (key.isEmpty()) return 2;
    Screens.openPage(key);
    return 0;
  }
}
