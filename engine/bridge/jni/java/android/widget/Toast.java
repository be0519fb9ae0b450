package android.widget;

import qp.standin.Screens;

/** Stand-in of a short message over the screen: shown by the game's screen host when there is one. */
public final class Toast {
  private final String text;

  private Toast(String text) {
    this.text = text;
  }

  public static Toast makeText(Object context, String text, int duration) {
    return new Toast(text);
  }

  public void show() {
    System.err.println("toast: " + text);
    Screens.toast(text);
  }
}
