package cn.dazad.operate;

/** One numbered slot of the cloud archives. */
public final class Archive {
  public final int index;
  public final String title;
  public final int updateTime;
  public final String data;

  Archive(int index, String title, int updateTime, String data) {
    this.index = index;
    this.title = title;
    this.updateTime = updateTime;
    this.data = data;
  }

  public static Archive create(int index, String title, String data) {
    return new Archive(index, title, (int) (System.currentTimeMillis() / 1000), data);
  }
}
