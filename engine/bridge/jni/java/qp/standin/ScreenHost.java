package qp.standin;

/** The game's side of the stand-ins' screens: it shows them and passes the player's choice back. */
public interface ScreenHost {
  void show(String id, String kind, String title, String text, String choices, int seconds, ScreenAnswer answer);

  void hide(String id);

  void toast(String text);

  void openUrl(String url);
}
