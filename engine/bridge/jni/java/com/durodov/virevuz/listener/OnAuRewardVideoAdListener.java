package com.durodov.virevuz.listener;

public interface OnAuRewardVideoAdListener {
  void onVideoAdLoaded();

  void onVideoAdShow();

  void onVideoAdFailed(String message);

  void onVideoAdClicked();

  void onVideoAdClosed();

  void onVideoAdComplete();
}
