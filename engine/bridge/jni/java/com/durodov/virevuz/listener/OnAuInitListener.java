package com.durodov.virevuz.listener;

public interface OnAuInitListener {
  void onSucceed();

  void onFailed(String msg);
}
