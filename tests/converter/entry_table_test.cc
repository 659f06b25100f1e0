/*
 * Tests EntryTable, which numbers entries from 1 as they are added and keeps each record's head
 * number and links. It grows in steps of 10000 and finds the entry covering a dump position. Also
 * tests PositionIndex, whose bounds through an accessor must match std::upper_bound and
 * std::lower_bound.
 */
#include "converter/entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "converter/position_index.h"

namespace glossmill {
namespace {

// Each record's number is its index plus one. A head's headNumber is its own number, and a
// continuation takes the last head's number, or its own when no head came before. So the head at
// index 9 has headNumber 10, after continuations that carried 7, and capacity starts at 10000.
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

// AddLink attaches to the record added most recently and counts into its linkCount. Index 1 gets
// none because the next links come only after index 2 is added.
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

// The 10001st entry takes capacity from 10000 to 20000.
TEST(EntryTableTest, GrowsInStepsOfTenThousand) {
  EntryTable table;
  for (int i = 0; i < 10001; ++i) table.AddEntry(EntryKind::kHead, {i, 0});
  EXPECT_EQ(table.capacity(), 20000u);
}

// The result is the number of the last entry at or before the target, or -1 on an empty table or a
// target before every entry. With entries at 5:0, 5:40 and 6:0, the target 5:7FF gives 2 and 7:0
// gives 3.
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

// Four entries per block at offsets 0, 0x100, 0x200 and 0x300 put entry i+1 in block i/4. Every
// seventh entry must be found at its own position and one offset past it.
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
  // Three rounds over blocks 0 to 49 give 150 records whose positions fall back twice.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) table.AddEntry(EntryKind::kHead, {i, 0});
  }
  // Targets from block -2 include ones before every entry, and the answer must stay within -1 to
  // 150.
  for (int t = -2; t < 60; ++t) {
    int32_t n = table.FindEntryByPosition({t, 5});
    EXPECT_GE(n, -1);
    EXPECT_LE(n, 150);
  }
}

TEST(PositionIndexTest, BoundsAgreeWithTheStandardLibrary) {
  // Blocks close together get a block table, blocks far apart the levels.
  struct Layout {
    const char* what;
    int32_t firstBlock;
    int blockStep;  // the most a block number grows from one position to the next
    int spread;     // how much further, now and then
  } layouts[] = {
      {"one block", 0, 0, 0},
      {"blocks close together", 3, 2, 0},
      {"blocks far apart", 0, 2, 1 << 20},
      {"negative blocks first", -40, 1, 0},
      {"the highest blocks", INT32_MAX - 30, 1, 0},
  };
  // The fixed seed gives the same positions on every run.
  std::mt19937 random(7);
  for (const Layout& layout : layouts) {
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 100u, 513u, 4097u}) {
      SCOPED_TRACE(testing::Message() << layout.what << " " << n);
      std::vector<DumpPosition> list;
      DumpPosition p{layout.firstBlock, 0};
      for (size_t i = 0; i < n; ++i) {
        // About one step in four moves to a later block and restarts the offset low. The guard
        // keeps the block below INT32_MAX, and positions never decrease, as std::upper_bound
        // requires.
        if (layout.blockStep > 0 && random() % 4 == 0 && p.block < INT32_MAX - 2) {
          p.block += static_cast<int32_t>(random() % layout.blockStep) + 1;
          if (layout.spread > 0 && random() % 8 == 0) p.block += layout.spread;
          p.offset = static_cast<int32_t>(random() % 3);
        }
        p.offset += static_cast<int32_t>(random() % 3);  // with repeats
        list.push_back(p);
      }
      PositionIndex index;
      auto at = [&](size_t i) { return list[i]; };
      // The targets are the extremes plus each position's neighbours one block or one offset away,
      // so exact hits, gaps and repeats are all probed.
      std::vector<DumpPosition> targets{{INT32_MIN, 0}, {INT32_MAX, INT32_MAX}};
      for (const DumpPosition& q : list) {
        for (int d = -1; d <= 1; ++d) {
          targets.push_back({q.block + d, q.offset});
          targets.push_back({q.block, q.offset + d});
        }
      }
      for (const DumpPosition& target : targets) {
        ASSERT_EQ(index.UpperBound(n, target, at),
                  size_t(std::upper_bound(list.begin(), list.end(), target) - list.begin()))
            << target.block << ":" << target.offset;
        ASSERT_EQ(index.LowerBound(n, target, at),
                  size_t(std::lower_bound(list.begin(), list.end(), target) - list.begin()))
            << target.block << ":" << target.offset;
      }
    }
  }
}

}  // namespace
}  // namespace glossmill
