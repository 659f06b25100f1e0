#include "converter/index/cross_index.h"

#include <gtest/gtest.h>

#include "tests/converter/index/index_test_support.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

using test::IndexRun;

// Reads `lines` (the dump without its first line) as the cross index dump.
void Read(IndexRun& r, const std::string& lines) {
  std::string err;
  Console console(&r.out, &err);
  r.status = ReadCrossIndex(test::LinesFrom(lines), r.tables(), r.cursors[0], r.cursors[1],
                            console);
}

std::string Keys(const IndexRun& r, int head) { return r.Keys(head, &KeyRecord::crossKeys); }

TEST(ReadCrossIndexTest, GroupsMembersAndSingles) {
  IndexRun r;
  test::AddEntries(r.entries, 6);
  test::AddHeadings(r.headings, 8);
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
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(r.out, "");
  struct Expectation {
    const char* rule;
    int head;
    std::string keys;  // crossKeys|headings
  } expectations[] = {
      {"the first member gets the group's heading (the group line's last bracket); "
       "a member for the same entry again adds its own heading but not the key",
       1, "\x82\xcd\x82\xc8|h1;h4"},
      {"the second member gets the heading right after the group's", 2,
       "\x82\xcd\x82\xc8|h2"},
      {"the third member the one after that, whatever stands behind its position", 3,
       "\x82\xcd\x82\xc8|h3"},
      {"a single line adds its key and the heading at its heading position", 4,
       "single|h6"},
      {"a member behind a single line takes the single line's key and heading", 5,
       "single|h6"},
      {"a member past the end of the heading list gets the key alone; lines opened "
       "by C1: or 81:, and all lines of a non-leaf page, add nothing",
       6, "last|h7"},
  };
  for (const Expectation& e : expectations) EXPECT_EQ(Keys(r, e.head), e.keys) << e.rule;
  EXPECT_TRUE(r.headings.empty()) << "the heading list is released at the end";
}

TEST(ReadCrossIndexTest, MembersWithoutAGroupAddNothing) {
  IndexRun r;
  test::AddEntries(r.entries, 2);
  Read(r, "ID=80\nC0:[10:0]\nC0:[11:0]\n");
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(Keys(r, 1), "-");
  EXPECT_EQ(Keys(r, 2), "-");
}

TEST(ReadCrossIndexTest, MalformedSingleLeavesItsKeyForMembers) {
  IndexRun r;
  test::AddEntries(r.entries, 2);
  test::AddHeadings(r.headings, 2);
  Read(r, "ID=90\n00:abc[0C]x[10:0][20:0]\nC0:[11:0]\n");
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(r.out, test::SkipMessage("81", 3));
  EXPECT_EQ(Keys(r, 1), "-");
  EXPECT_EQ(Keys(r, 2), "abc|");  // heading position 0:0 is not listed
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
    IndexRun r;
    test::AddEntries(r.entries, 1);
    Read(r, "ID=80\n" + c.line + "\n00:key[0C]\t[10:0][20:0]\n");
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.status, kSuccess);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Keys(r, 1), c.keys);
  }
}

TEST(ReadCrossIndexTest, FailuresEndTheReader) {
  struct Case {
    std::string line;
    ExitStatus status;
  } cases[] = {
      {"80:no bracket", kGroupWithoutBracket},
      {"80:\x81", kGroupWithoutBracket},
      {"80:key[0C][20 0]", kBadIndexPosition},
      {"C0:[100]", kBadIndexPosition},
      {"C0:10:0", kBadIndexPosition},
      {"00:key[0\x82\xa0]\t[10:0][20:0]", kBadIndexPosition},
      {"00:key[0C]\t[10:0]", kBadIndexPosition},
      {"00:key[0C]\t[10]", kBadIndexPosition},
      {"00:key", kNoTabAfterKey},
      {"00:key[0C", kNoTabAfterKey},
  };
  for (const Case& c : cases) {
    IndexRun r;
    test::AddEntries(r.entries, 1);
    Read(r, "ID=80\n80:g[0C][20:0]\n" + c.line + "\nC0:[10:0]\n");
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(Keys(r, 1), "-") << c.line << ": the line after the failure is not read";
  }
}

}  // namespace
}  // namespace glossmill
