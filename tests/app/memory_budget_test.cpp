// The eviction rule of the picture and text caches: by bytes, least recently drawn first, never
// what the current frame drew.
#include <gtest/gtest.h>

#include <string>

#include "app/MemoryBudget.h"

namespace qp::app {
namespace {

TEST(MemoryBudget, KeepsEverythingWithinTheBudgetHoweverOld) {
  MemoryBudget<std::string> b(100);
  b.use("a", 40, 0);
  b.use("b", 60, 1);
  // Thousands of frames without drawing either: no reason to draw them again later.
  EXPECT_TRUE(b.evict(5000).empty());
  EXPECT_EQ(b.totalBytes(), 100u);
}

TEST(MemoryBudget, OverTheBudgetTheLeastRecentlyDrawnGoFirst) {
  MemoryBudget<std::string> b(100);
  b.use("old", 30, 1);
  b.use("older", 30, 0);
  b.use("recent", 30, 2);
  b.use("old", 30, 3);  // drawn again: now the most recent of the three
  b.use("new", 30, 4);
  EXPECT_EQ(b.evict(4), (std::vector<std::string>{"older"}));
  EXPECT_EQ(b.totalBytes(), 90u);
  b.use("big", 50, 5);
  EXPECT_EQ(b.evict(5), (std::vector<std::string>{"recent", "old"}));
  EXPECT_EQ(b.totalBytes(), 80u);
  EXPECT_EQ(b.size(), 2u);
}

TEST(MemoryBudget, WhatTheCurrentFrameDrewStaysEvenOverTheBudget) {
  MemoryBudget<int> b(100);
  for (int i = 0; i < 5; ++i) b.use(i, 50, 7);  // one frame needing 250 bytes
  b.use(99, 10, 6);
  EXPECT_EQ(b.evict(7), (std::vector<int>{99}));
  EXPECT_EQ(b.totalBytes(), 250u);
  // The next frame draws two of them: the other three may go now.
  b.use(0, 50, 8);
  b.use(1, 50, 8);
  EXPECT_EQ(b.evict(8).size(), 3u);
  EXPECT_EQ(b.totalBytes(), 100u);
}

TEST(MemoryBudget, ARedrawAtANewSizeCountsItsNewBytes) {
  MemoryBudget<int> b(100);
  b.use(1, 80, 0);
  b.use(1, 20, 1);
  EXPECT_EQ(b.totalBytes(), 20u);
  b.forget(1);
  b.forget(2);  // unknown: nothing happens
  EXPECT_EQ(b.totalBytes(), 0u);
  EXPECT_EQ(b.size(), 0u);
}

}  // namespace
}  // namespace qp::app
