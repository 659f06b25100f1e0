#include "converter/batches_ahead.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace glossmill {
namespace {

// Batches numbered from 0; the filler stops after `last` or throws at `failAt`.
struct Numbers {
  int last;
  int failAt = -1;
  int next = 0;
  bool operator()(std::vector<int>& batch) {
    if (next == failAt) throw std::bad_alloc();
    batch.assign(3, next);
    return next++ < last;
  }
};

std::vector<int> Firsts(BatchesAhead<std::vector<int>, Numbers>& ahead, int most) {
  std::vector<int> firsts;
  while (most-- > 0) {
    std::vector<int>* batch = ahead.Next();
    if (!batch) break;
    EXPECT_EQ(batch->size(), 3u);
    firsts.push_back(batch->front());
  }
  return firsts;
}

TEST(BatchesAheadTest, BatchesComeInOrderUpToTheLast) {
  BatchesAhead<std::vector<int>, Numbers> ahead(Numbers{.last = 99});
  std::vector<int> expected;
  for (int k = 0; k <= 99; ++k) expected.push_back(k);
  EXPECT_EQ(Firsts(ahead, 1000), expected);
  EXPECT_EQ(ahead.Next(), nullptr);  // and stays at the end
}

TEST(BatchesAheadTest, WhatFillingThrewComesWhereItsBatchWouldHave) {
  BatchesAhead<std::vector<int>, Numbers> ahead(Numbers{.last = 99, .failAt = 5});
  EXPECT_EQ(Firsts(ahead, 5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_THROW(ahead.Next(), std::bad_alloc);
  EXPECT_EQ(ahead.Next(), nullptr);
}

TEST(BatchesAheadTest, LeavingEarlyStopsTheFilling) {
  // The filler waits for a batch to be handed back; leaving must not hang.
  for (int taken : {0, 1, 2}) {
    BatchesAhead<std::vector<int>, Numbers> ahead(Numbers{.last = 1000000});
    EXPECT_EQ(Firsts(ahead, taken).size(), static_cast<size_t>(taken));
  }
}

}  // namespace
}  // namespace glossmill
