package cn.dazad.operate;

public interface OpeResultListener {
  void onResult(int code, String message);
}
