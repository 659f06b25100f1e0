#include "converter/index/cross_index.h"

#include <gtest/gtest.h>

#include "tests/converter/index/index_test_support.h"

namespace glossmill {
namespace {

struct CrossIndexRun {
  ConverterState state;
  test::IndexRun run;
};

void Read(CrossIndexRun& r, const std::string& lines) {
  r.run = test::ReadIndex(lines, [&](LineReader& reader, Console& console) {
    return ReadCrossIndex(reader, r.state, console);
  });
}

std::string Keys(const ConverterState& state, int head) {
  const KeyRecord* record = state.keys.Find(head);
  return record ? record->crossKeys + "|" + record->headings : "-";
}

TEST(ReadCrossIndexTest, GroupsMembersAndSingles) {
  CrossIndexRun r;
  test::AddEntries(r.state, 6);
  test::AddHeadings(r.state.headingLists.list0A, 8);
  Read(r,
       "C0:[10:0]\n"  // before any page header
       "block#=1\n"
       "ID=80\n"
       "80:\x82\xcd\x82\xc8[0C][00000000:0000][20:10]\n"
       "C0:[10:0]\n"
       "C0:[11:0]trailing text\n"
       "C0:[12:0]\n"
       "C0:[10:5]\n"  // the first member's entry again, another heading
       "00:single[0C]\t[13:0][20:60]\n"
       "C0:[14:0]\n"  // takes the single line's key and heading
       "\n"
       "ID=C0\n"
       "80:last[0C][20:70]\n"
       "C0:[15:0]\n"
       "C0:[15:1]\n"  // past the last heading: the key alone
       "C1:[10:0]\n"
       "81:odd[0C][20:0]\n"
       "ID=00\n"
       "C0:[10:0]\n");
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.out, "");
  EXPECT_EQ(Keys(r.state, 1), "\x82\xcd\x82\xc8|h1;h4");
  EXPECT_EQ(Keys(r.state, 2), "\x82\xcd\x82\xc8|h2");
  EXPECT_EQ(Keys(r.state, 3), "\x82\xcd\x82\xc8|h3");
  EXPECT_EQ(Keys(r.state, 4), "single|h6");
  EXPECT_EQ(Keys(r.state, 5), "single|h6");
  EXPECT_EQ(Keys(r.state, 6), "last|h7");
  EXPECT_TRUE(r.state.headingLists.list0A.empty());  // released
}

TEST(ReadCrossIndexTest, MembersWithoutAGroupAddNothing) {
  CrossIndexRun r;
  test::AddEntries(r.state, 2);
  Read(r, "ID=80\nC0:[10:0]\nC0:[11:0]\n");
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.state.keys.Find(1), nullptr);
  EXPECT_EQ(r.state.keys.Find(2), nullptr);
}

TEST(ReadCrossIndexTest, MalformedSingleLeavesItsKeyForMembers) {
  CrossIndexRun r;
  test::AddEntries(r.state, 2);
  test::AddHeadings(r.state.headingLists.list0A, 2);
  Read(r, "ID=90\n00:abc[0C]x[10:0][20:0]\nC0:[11:0]\n");
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.out,
            "\nid 81 row 3: unexpected text format. \x82\xb1\x82\xcc\x8d\x73"
            "\x82\xcd\x73\x6b\x69\x70\x82\xb5\x82\xdc\x82\xb7\x81\x42\n");
  EXPECT_EQ(r.state.keys.Find(1), nullptr);
  EXPECT_EQ(Keys(r.state, 2), "abc|");  // heading position 0:0 is not listed
}

// Lines that begin "ID=" on a leaf page, each followed by a single "key".
// Only "ID=" with two hex digits is a page header; any other such line has
// none of the entry prefixes and is passed over, the page going on.
TEST(ReadCrossIndexTest, OnlyTwoHexDigitsMakeAPageHeader) {
  struct Case {
    std::string line;
    std::string keys;  // of entry 1 afterwards
  } cases[] = {
      {"ID=00", "-"},
      {"ID=00 trailing text", "-"},
      {"ID=00\r\r", "-"},  // one carriage return is left in the line
      {"ID=2F", "key|"},  // not a page kind: the leaf page goes on
      {"ID=c0", "key|"},
      {"ID=8", "key|"},
      {"ID=0", "key|"},
      {"ID=", "key|"},
      {"ID=8x", "key|"},
      {"ID=G0", "key|"},
      {"ID= 00", "key|"},
  };
  for (const Case& c : cases) {
    CrossIndexRun r;
    test::AddEntries(r.state, 1);
    Read(r, "ID=80\n" + c.line + "\n00:key[0C]\t[10:0][20:0]\n");
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.out, "");
    EXPECT_EQ(Keys(r.state, 1), c.keys);
  }
}

TEST(ReadCrossIndexTest, FailuresEndTheReader) {
  struct Case {
    std::string line;
    int status;
  } cases[] = {
      {"80:no bracket", 134},
      {"80:\x81", 134},
      {"80:key[0C][20 0]", 9},
      {"C0:[100]", 9},
      {"C0:10:0", 9},
      {"00:key[0\x82\xa0]\t[10:0][20:0]", 9},
      {"00:key[0C]\t[10:0]", 9},
      {"00:key[0C]\t[10]", 9},
      {"00:key", 11},
      {"00:key[0C", 11},
  };
  for (const Case& c : cases) {
    CrossIndexRun r;
    test::AddEntries(r.state, 1);
    Read(r, "ID=80\n80:g[0C][20:0]\n" + c.line + "\n");
    EXPECT_EQ(r.run.status, c.status) << c.line;
  }
}

}  // namespace
}  // namespace glossmill
