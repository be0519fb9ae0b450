package cn.dazad.operate;

/** The operations SDK's configuration and its builder. */
public final class OperateConfig {
  public enum PopLogoStyle { POPLOGOSTYLE_ONE, POPLOGOSTYLE_TWO, POPLOGOSTYLE_THREE, POPLOGOSTYLE_FOUR }

  public enum PopWinPosition { POS_LEFT, POS_BOTTOM, POS_RIGHT, POS_TOP }

  public final String gameKey;
  public final boolean debugEnabled;
  public final int orientation;
  public final boolean compatNotch;
  public final PopLogoStyle popLogoStyle;
  public final PopWinPosition popWinPosition;

  private OperateConfig(Builder b) {
    gameKey = b.gameKey;
    debugEnabled = b.debugEnabled;
    orientation = b.orientation;
    compatNotch = b.compatNotch;
    popLogoStyle = b.popLogoStyle;
    popWinPosition = b.popWinPosition;
  }

  public static final class Builder {
    private String gameKey;
    private boolean debugEnabled;
    private int orientation;
    private boolean compatNotch;
    private PopLogoStyle popLogoStyle;
    private PopWinPosition popWinPosition;

    public Builder(Object activity) {}

    public Builder setGameKey(String k) {
      gameKey = k;
      return this;
    }

    public Builder setDebugEnabled(boolean b) {
      debugEnabled = b;
      return this;
    }

    public Builder setOrientation(int o) {
      orientation = o;
      return this;
    }

    public Builder compatNotch(boolean b) {
      compatNotch = b;
      return this;
    }

    public Builder setPopLogoStyle(PopLogoStyle s) {
      popLogoStyle = s;
      return this;
    }

    public Builder setPopWinPosition(PopWinPosition p) {
      popWinPosition = p;
      return this;
    }

    public OperateConfig build() {
      return new OperateConfig(this);
    }
  }
}
