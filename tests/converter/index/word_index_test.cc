#include "converter/index/word_index.h"

#include <gtest/gtest.h>

#include "tests/converter/index/index_test_support.h"

namespace glossmill {
namespace {

using test::ReadIndex;

struct WordIndexRun {
  ConverterState state;
  test::IndexRun run;
};

void Read(WordIndexRun& r, const std::string& lines, int id = 0x90) {
  r.run = ReadIndex(lines, [&](LineReader& reader, Console& console) {
    return ReadWordIndex(reader, id, r.state, console);
  });
}

std::string Keys(const ConverterState& state, int head) {
  const KeyRecord* record = state.keys.Find(head);
  return record ? record->wordKeys + "|" + record->headings : "-";
}

TEST(ReadWordIndexTest, LeafGroupAndOtherPages) {
  WordIndexRun r;
  test::AddEntries(r.state, 5, /*withCut=*/true);
  test::AddHeadings(r.state.headingLists.list04, 6);
  Read(r,
       "\x82\xb3[00]\t[10:0][20:0]\n"            // before any page header
       "block#=00000123\n"
       "ID=80\n"
       "\x82\xb3\x82\xad\x82\xe7[00]\t[00000010:0100][00000020:0040]\n"
       "\n"
       "sakura[0C]\t[11:5][20:10]tail\n"
       "\x81\x5b[x]\t[12:0][20:20]\n"             // trail byte 0x5B is no '['
       "same[0C]\t[12:7][20:30]\n"               // entry 3, cut from entry 2
       "same[0C]\t[11:0][20:30]\n"
       "miss[0C]\t[13:0][20:35]\n"               // no heading there
       "ID=00\n"
       "ignored[0C]\t[14:0][20:50]\n"
       "ID=90\n"
       "80:group[0C][20:50]\n"
       "C0:member[0C]\t[14:0][20:50]\n"
       "00:single[0C]\t[0F:0][20:00]\n"          // before the first entry
       "ID=8F\n"                                  // leaves the state alone
       "00:x[0C]\t[13:0][20:00]\n");
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.out, "");
  EXPECT_EQ(Keys(r.state, 1), "\x82\xb3\x82\xad\x82\xe7|h4");
  EXPECT_EQ(Keys(r.state, 2), "sakura;\x81\x5b;same|h1;h2;h3");
  EXPECT_EQ(r.state.keys.Find(3), nullptr);
  EXPECT_EQ(Keys(r.state, 4), "miss;x|h0");  // still a group page
  EXPECT_EQ(Keys(r.state, 5), "member|h5");
  EXPECT_TRUE(r.state.headingLists.list04.empty());  // released
}

TEST(ReadWordIndexTest, MalformedLinesAreReportedAndSkipped) {
  WordIndexRun r;
  test::AddEntries(r.state, 2);
  Read(r,
       "ID=A0\n"
       "bad[0C]x[10:0][20:0]\n"
       "good[0C]\t[11:0][20:0]\n"
       "bad[0C]\n",
       0x91);
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.out,
            "\nid 91 row 3: unexpected text format. \x82\xb1\x82\xcc\x8d\x73"
            "\x82\xcd\x73\x6b\x69\x70\x82\xb5\x82\xdc\x82\xb7\x81\x42\n"
            "\nid 91 row 5: unexpected text format. \x82\xb1\x82\xcc\x8d\x73"
            "\x82\xcd\x73\x6b\x69\x70\x82\xb5\x82\xdc\x82\xb7\x81\x42\n");
  EXPECT_EQ(Keys(r.state, 2), "good|");  // no 0x05 list: no heading
}

TEST(ReadWordIndexTest, FailuresEndTheReader) {
  struct Case {
    std::string line;
    int status;
  } cases[] = {
      {"no bracket at all", 11},
      {"open[0C\t", 11},
      {"lead[0\x82\x60]\t[10:0][20:0]", 9},
      {"key[0C]\t[100][20:0]", 9},
      {"key[0C]\t[10:0]", 9},
      {"key[0C]\t[10:0] [20:0]", 9},
      {"key\x82", 11},
  };
  for (const Case& c : cases) {
    WordIndexRun r;
    test::AddEntries(r.state, 1);
    Read(r, "ID=80\n" + c.line + "\nlater[0C]\t[10:0][20:0]\n");
    EXPECT_EQ(r.run.status, c.status) << c.line;
    const KeyRecord* record = r.state.keys.Find(1);
    EXPECT_TRUE(record == nullptr || record->wordKeys.find("later") == std::string::npos);
  }
}

// Lines that begin "ID=" on a leaf page, each followed by an entry "key".
// Only "ID=" with two hex digits is a page header; any other such line is
// an entry line and fails or adds its key like one.
TEST(ReadWordIndexTest, OnlyTwoHexDigitsMakeAPageHeader) {
  struct Case {
    std::string line;
    int status;
    std::string keys;  // of entry 1 afterwards
  } cases[] = {
      {"ID=00", 0, "-"},
      {"ID=00 trailing text", 0, "-"},
      {"ID=00\r\r", 0, "-"},        // one carriage return is left in the line
      {"ID=81", 0, "key|"},        // not a page kind: the leaf page goes on
      {"ID=c0", 0, "key|"},
      {"ID=8", 11, "-"},
      {"ID=", 11, "-"},
      {"ID=8x", 11, "-"},
      {"ID=G1", 11, "-"},
      {"ID= 80", 11, "-"},
      {"ID=\x82\xa0", 11, "-"},
      {"ID=8[0C]\t[10:0][20:0]", 0, "ID=8;key|"},
  };
  // A plain leaf page, and a group page where the entry line has its prefix.
  const std::pair<std::string, std::string> pages[] = {{"ID=80", ""},
                                                       {"ID=90", "00:"}};
  for (const Case& c : cases) {
    for (const auto& [page, prefix] : pages) {
      WordIndexRun r;
      test::AddEntries(r.state, 1);
      Read(r, page + "\n" + c.line + "\n" + prefix + "key[0C]\t[10:0][20:0]\n");
      SCOPED_TRACE(page + " then " + c.line);
      EXPECT_EQ(r.run.status, c.status);
      EXPECT_EQ(r.run.out, "");
      EXPECT_EQ(Keys(r.state, 1), c.keys);
    }
  }
}

TEST(ReadWordIndexTest, LongKeysAreKeptWhole) {
  WordIndexRun r;
  test::AddEntries(r.state, 1);
  const std::string key(5000, 'k');
  Read(r, "ID=80\n" + key + "[0C]\t[10:0][20:0]\n");
  ASSERT_EQ(r.run.status, 0);
  EXPECT_EQ(r.state.keys.Find(1)->wordKeys, key);
}

}  // namespace
}  // namespace glossmill
