/*
 * Tests heading lists. BuildHeadingText turns the rest of a heading line into its text, and
 * ReadHeadingDump stores each positioned line of a dump in the list for its id. FindHeading walks
 * or bisects from the caller's cursor to the record at a position and leaves the cursor on it.
 */
#include "converter/index/heading_list.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

// Between <1F04> and <1F05> two-byte characters are converted, as four of them give "ABC1" in the
// second case. Every other six-character "<XXXX>" token is dropped. Double-byte characters stay
// whole, so a '<' that is a trail byte starts no token, and a lone lead byte or a cut token at the
// end is kept.
TEST(BuildHeadingTextTest, Cases) {
  struct Case {
    std::string rest;
    std::string text;
  } cases[] = {
      {"\x82\xa0\x82\xa2\x82\xa4", "\x82\xa0\x82\xa2\x82\xa4"},
      {"<1F04>\x82\x60\x82\x61\x82\x62\x82\x50<1F05>\x82\x63", "ABC1\x82\x63"},
      {"a<1F41>b<1f61>c<XYZW>d", "abcd"},
      {"", ""},
      {"a<1F4", "a<1F4"},
      {"\x81<1F04>", "\x81<1F04>"},  // the '<' is a trail byte
      {"ab\x82", "ab\x82"},          // a lone lead byte at the end stays
      {"\x95\x5c<1F04>\x81\x67", "\x95\x5c\""},
  };
  std::string text;
  for (const Case& c : cases) {
    BuildHeadingText(c.rest, text);
    EXPECT_EQ(text, c.text) << c.rest;
  }
}

// Only lines beginning with a valid position are stored; others are skipped, blank ones included.
// The CR before the line end is dropped, 12A:800 carries to 12B:0, and a last line without a
// newline is still read.
TEST(ReadHeadingDumpTest, ReadsPositionedLinesOnly) {
  HeadingLists lists;
  ASSERT_EQ(ReadHeadingDump(test::LinesFrom("[0000012a:01f0]\x82\xa0\x82\xa2\x82\xa4\r\n"
                                            "not a heading\n"
                                            "[12A:800]<1F04>\x82\x60<1F05>\n"
                                            "[12B:10]\n"
                                            "[12B:x]bad\n"
                                            "\n"
                                            "[12C:0]last"),
                            0x04, lists),
            kSuccess);
  const HeadingList& list = lists.list04;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.position(0), (DumpPosition{0x12A, 0x1F0}));
  EXPECT_EQ(list.text(0), "\x82\xa0\x82\xa2\x82\xa4");
  EXPECT_EQ(list.position(1), (DumpPosition{0x12B, 0}));
  EXPECT_EQ(list.text(1), "A");
  EXPECT_EQ(list.text(2), "");
  EXPECT_EQ(list.text(3), "last");
  EXPECT_TRUE(lists.list05.empty());

  // An empty heading first of all, before any text was stored.
  ASSERT_EQ(ReadHeadingDump(test::LinesFrom("[1:0]\n[1:2]<1F41>\n[1:4]x\n"), 0x0A, lists),
            kSuccess);
  ASSERT_EQ(lists.list0A.size(), 3u);
  EXPECT_EQ(lists.list0A.text(0), "");
  // The <1F41> token is dropped, leaving this heading empty as well.
  EXPECT_EQ(lists.list0A.text(1), "");
  EXPECT_EQ(lists.list0A.text(2), "x");

  // An id with no list of its own, here 0x06, is refused with kBadArguments.
  HeadingLists none;
  EXPECT_EQ(ReadHeadingDump(test::LinesFrom("[1:0]x\n"), 0x06, none), kBadArguments);
}

// Every record gets the text "h", so only positions matter.
HeadingList ListAt(std::initializer_list<DumpPosition> positions) {
  HeadingList list;
  for (DumpPosition p : positions) list.Add(p, "h");
  return list;
}

// A record at exactly the target gives its index and moves the cursor there. A target before,
// after or between records gives nullopt, and a target before the first record leaves the cursor
// unmoved. A cursor beyond the list still finds its record.
TEST(FindHeadingTest, WalksFromTheCursor) {
  HeadingList list = ListAt({{0x10, 0}, {0x10, 0x40}, {0x11, 0}});
  size_t cursor = 2;
  EXPECT_EQ(FindHeading(list, {0x10, 0x40}, cursor), 1u);
  EXPECT_EQ(cursor, 1u);
  EXPECT_EQ(FindHeading(list, {9, 0}, cursor), std::nullopt);
  EXPECT_EQ(cursor, 1u);
  EXPECT_EQ(FindHeading(list, {0x12, 0}, cursor), std::nullopt);
  EXPECT_EQ(FindHeading(list, {0x10, 0x20}, cursor), std::nullopt);  // between
  cursor = 7;  // left over from a longer list
  EXPECT_EQ(FindHeading(list, {0x10, 0}, cursor), 0u);
  EXPECT_EQ(cursor, 0u);
}

TEST(FindHeadingTest, EqualPositionsAndDisorder) {
  // Walking left finds the last of equal records, walking right the first.
  HeadingList equal = ListAt({{1, 0}, {2, 0}, {2, 0}, {2, 0}, {3, 0}});
  size_t cursor = 4;
  EXPECT_EQ(FindHeading(equal, {2, 0}, cursor), 3u);
  cursor = 0;
  EXPECT_EQ(FindHeading(equal, {2, 0}, cursor), 1u);

  // Walking left from cursor 3 reaches 3:0 at index 2 before any larger position stops it.
  HeadingList disorder = ListAt({{1, 0}, {5, 0}, {3, 0}, {4, 0}});
  EXPECT_FALSE(disorder.ascending());
  cursor = 0;
  EXPECT_EQ(FindHeading(disorder, {3, 0}, cursor), std::nullopt);  // turns at 5
  cursor = 3;
  EXPECT_EQ(FindHeading(disorder, {3, 0}, cursor), 2u);
}

// On ascending lists with repeats, FindHeading must give the same index and the same cursor as
// FindHeadingByWalk. Starts run up to n + 2 and target offsets from -1 to one past the last.
TEST(FindHeadingTest, BisectionAgreesWithTheWalk) {
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    HeadingList list;
    DumpPosition p{0, 0};
    int n = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      // Three additions in four raise the offset by 1 to 3; the rest repeat the previous position,
      // making equal runs.
      if (random() % 4 != 0) p.offset += 1 + static_cast<int>(random() % 3);
      list.Add(p, "h");
    }
    ASSERT_TRUE(list.ascending());
    for (int probe = 0; probe < 50; ++probe) {
      size_t start = random() % (n + 3);
      DumpPosition target{0, static_cast<int32_t>(random() % (p.offset + 3)) - 1};
      size_t fast = start, walk = start;
      auto a = FindHeading(list, target, fast);
      auto b = FindHeadingByWalk(list, target, walk);
      ASSERT_EQ(a, b) << "round " << round << " probe " << probe;
      ASSERT_EQ(fast, walk);
    }
  }
}

}  // namespace
}  // namespace glossmill
