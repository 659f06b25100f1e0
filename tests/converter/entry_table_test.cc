#include "converter/entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "converter/position_index.h"

namespace glossmill {
namespace {

TEST(EntryTableTest, NumbersAndHeadNumbers) {
  EntryTable table;
  table.AddEntry(EntryKind::kContinuation, {1, 0});  // before any head: 1
  for (int i = 2; i <= 7; ++i) table.AddEntry(EntryKind::kHead, {i, 0});
  table.AddEntry(EntryKind::kContinuation, {7, 0x10});
  table.AddEntry(EntryKind::kContinuation, {7, 0x20});
  table.AddEntry(EntryKind::kHead, {8, 0});

  ASSERT_EQ(table.count(), 10u);
  const int32_t heads[] = {1, 2, 3, 4, 5, 6, 7, 7, 7, 10};
  for (size_t i = 0; i < table.count(); ++i) {
    EXPECT_EQ(table.record(i).number, static_cast<int32_t>(i + 1));
    EXPECT_EQ(table.record(i).headNumber, heads[i]) << "record " << i;
  }
  EXPECT_EQ(table.capacity(), 10000u);
}

TEST(EntryTableTest, LinksBelongToTheLastRecord) {
  EntryTable table;
  table.AddEntry(EntryKind::kHead, {1, 0});
  table.AddLink({9, 9});
  table.AddEntry(EntryKind::kHead, {2, 0});
  table.AddEntry(EntryKind::kHead, {3, 0});
  table.AddLink({5, 1});
  table.AddLink({5, 2});
  ASSERT_EQ(table.links(0).size(), 1u);
  EXPECT_EQ(table.links(0)[0], (DumpPosition{9, 9}));
  EXPECT_TRUE(table.links(1).empty());
  ASSERT_EQ(table.links(2).size(), 2u);
  EXPECT_EQ(table.links(2)[1], (DumpPosition{5, 2}));
  EXPECT_EQ(table.record(2).linkCount, 2);
}

TEST(EntryTableTest, GrowsInStepsOfTenThousand) {
  EntryTable table;
  for (int i = 0; i < 10001; ++i) table.AddEntry(EntryKind::kHead, {i, 0});
  EXPECT_EQ(table.capacity(), 20000u);
}

TEST(FindEntryByPositionTest, Cases) {
  struct Case {
    std::vector<DumpPosition> records;
    DumpPosition target;
    int32_t number;
  } cases[] = {
      {{}, {5, 0}, -1},
      {{{5, 0x10}}, {5, 0x10}, 1},
      {{{5, 0x10}}, {5, 0x11}, 1},
      {{{5, 0x10}}, {9, 0}, 1},
      {{{5, 0x10}}, {5, 0xF}, -1},  // before the first entry
      {{{5, 0}, {5, 0x40}, {6, 0}}, {5, 0x20}, 1},
      {{{5, 0}, {5, 0x40}, {6, 0}}, {5, 0x7FF}, 2},
      {{{5, 0}, {5, 0x40}, {6, 0}}, {6, 0}, 3},
      {{{5, 0}, {5, 0x40}, {6, 0}}, {7, 0}, 3},
      {{{5, 0}, {5, 0x40}, {6, 0}}, {4, 0x7F0}, -1},
      // Several records at one position: the probing decides which.
      {{{3, 0}, {3, 0}, {3, 0}}, {3, 0}, 2},
      {{{1, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {9, 0}}, {3, 0}, 4},
      {{{1, 0}, {2, 0}, {3, 0}, {3, 0}}, {3, 0}, 3},
      {{{1, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
       {1, 0}, 2},
  };
  for (const Case& c : cases) {
    EntryTable table;
    for (DumpPosition p : c.records) table.AddEntry(EntryKind::kHead, p);
    EXPECT_EQ(table.FindEntryByPosition(c.target), c.number)
        << "records " << c.records.size() << ", target " << c.target.block
        << ":" << c.target.offset;
  }
}

TEST(FindEntryByPositionTest, FindsEveryEntryOfALargeTable) {
  EntryTable table;
  for (int i = 0; i < 100000; ++i) table.AddEntry(EntryKind::kHead, {i / 4, (i % 4) * 0x100});
  for (int i = 0; i < 100000; i += 7) {
    DumpPosition at{i / 4, (i % 4) * 0x100};
    ASSERT_EQ(table.FindEntryByPosition(at), i + 1);
    ASSERT_EQ(table.FindEntryByPosition({at.block, at.offset + 1}), i + 1);
  }
}

TEST(FindEntryByPositionTest, EndsOnPositionsOutOfOrder) {
  // Two body dumps restart their positions; any answer will do, but the
  // search must end and stay inside the table.
  EntryTable table;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) table.AddEntry(EntryKind::kHead, {i, 0});
  }
  for (int t = -2; t < 60; ++t) {
    int32_t n = table.FindEntryByPosition({t, 5});
    EXPECT_GE(n, -1);
    EXPECT_LE(n, 150);
  }
}

TEST(PositionIndexTest, BoundsAgreeWithTheStandardLibrary) {
  std::mt19937 random(7);
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 100u, 513u, 4097u}) {
    std::vector<DumpPosition> list;
    DumpPosition p{0, 0};
    for (size_t i = 0; i < n; ++i) {
      p.offset += static_cast<int32_t>(random() % 3);  // with repeats
      list.push_back(p);
    }
    PositionIndex index;
    auto at = [&](size_t i) { return list[i]; };
    for (int t = -1; t <= p.offset + 1; ++t) {
      DumpPosition target{0, t};
      EXPECT_EQ(index.UpperBound(n, target, at),
                size_t(std::upper_bound(list.begin(), list.end(), target) - list.begin()))
          << n << " " << t;
      EXPECT_EQ(index.LowerBound(n, target, at),
                size_t(std::lower_bound(list.begin(), list.end(), target) - list.begin()))
          << n << " " << t;
    }
  }
}

}  // namespace
}  // namespace glossmill
