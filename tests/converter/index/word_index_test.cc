#include "converter/index/word_index.h"

#include <gtest/gtest.h>

#include "tests/converter/index/index_test_support.h"
#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

using test::IndexRun;

// Reads `lines` (the dump without its first line) as word index dump `id`.
void Read(IndexRun& r, const std::string& lines, int id = 0x90) {
  std::string err;
  Console console(&r.out, &err);
  r.status = ReadWordIndex(test::LinesFrom(lines), id, r.tables(), r.cursors[0], console);
}

std::string Keys(const IndexRun& r, int head) { return r.Keys(head, &KeyRecord::wordKeys); }

TEST(ReadWordIndexTest, LeafGroupAndOtherPages) {
  IndexRun r;
  test::AddEntries(r.entries, 5, /*withCut=*/true);
  test::AddHeadings(r.headings, 6);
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
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(r.out, "");
  struct Expectation {
    const char* rule;
    int head;
    std::string keys;  // wordKeys|headings
  } expectations[] = {
      {"a leaf page line adds its key and the heading at its heading position; "
       "lines before the first page header add nothing",
       1, "\x82\xb3\x82\xad\x82\xe7|h4"},
      {"keys and headings stand once each, in the order met; a trail byte 0x5B is "
       "no '['; a continuation's keys go to its head entry",
       2, "sakura;\x81\x5b;same|h1;h2;h3"},
      {"a continuation entry has no key record of its own", 3, "-"},
      {"a heading position with no heading adds the key alone; a header such as 8F "
       "leaves the group page as it was",
       4, "miss;x|h0"},
      {"a group page reads 00: and C0: lines and passes over 80: lines; a non-leaf "
       "page's lines and a position before the first entry add nothing",
       5, "member|h5"},
  };
  for (const Expectation& e : expectations) EXPECT_EQ(Keys(r, e.head), e.keys) << e.rule;
  EXPECT_TRUE(r.headings.empty()) << "the heading list is released at the end";
}

TEST(ReadWordIndexTest, MalformedLinesAreReportedAndSkipped) {
  IndexRun r;
  test::AddEntries(r.entries, 2);
  Read(r,
       "ID=A0\n"
       "bad[0C]x[10:0][20:0]\n"
       "good[0C]\t[11:0][20:0]\n"
       "bad[0C]\n",
       0x91);
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(r.out, test::SkipMessage("91", 3) + test::SkipMessage("91", 5));
  EXPECT_EQ(Keys(r, 2), "good|");  // an empty heading list: no heading
}

TEST(ReadWordIndexTest, FailuresEndTheReader) {
  struct Case {
    std::string line;
    ExitStatus status;
  } cases[] = {
      {"no bracket at all", kNoTabAfterKey},
      {"open[0C\t", kNoTabAfterKey},
      {"lead[0\x82\x60]\t[10:0][20:0]", kBadIndexPosition},
      {"key[0C]\t[100][20:0]", kBadIndexPosition},
      {"key[0C]\t[10:0]", kBadIndexPosition},
      {"key[0C]\t[10:0] [20:0]", kBadIndexPosition},
      {"key\x82", kNoTabAfterKey},
  };
  for (const Case& c : cases) {
    IndexRun r;
    test::AddEntries(r.entries, 1);
    Read(r, "ID=80\n" + c.line + "\nlater[0C]\t[10:0][20:0]\n");
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(Keys(r, 1), "-") << c.line << ": the line after the failure is not read";
  }
}

// Lines that begin "ID=" on a leaf page, each followed by an entry "key".
// Only "ID=" with two hex digits is a page header; any other such line is
// an entry line and fails or adds its key like one.
TEST(ReadWordIndexTest, OnlyTwoHexDigitsMakeAPageHeader) {
  struct Case {
    std::string line;
    ExitStatus status;
    std::string keys;  // of entry 1 afterwards
  } cases[] = {
      {"ID=00", kSuccess, "-"},
      {"ID=00 trailing text", kSuccess, "-"},
      {"ID=00\r\r", kSuccess, "-"},        // one carriage return is left in the line
      {"ID=81", kSuccess, "key|"},        // not a page kind: the leaf page goes on
      {"ID=c0", kSuccess, "key|"},
      {"ID=8", kNoTabAfterKey, "-"},
      {"ID=", kNoTabAfterKey, "-"},
      {"ID=8x", kNoTabAfterKey, "-"},
      {"ID=G1", kNoTabAfterKey, "-"},
      {"ID= 80", kNoTabAfterKey, "-"},
      {"ID=\x82\xa0", kNoTabAfterKey, "-"},
      {"ID=8[0C]\t[10:0][20:0]", kSuccess, "ID=8;key|"},
  };
  // A plain leaf page, and a group page where the entry line has its prefix.
  const std::pair<std::string, std::string> pages[] = {{"ID=80", ""},
                                                       {"ID=90", "00:"}};
  for (const Case& c : cases) {
    for (const auto& [page, prefix] : pages) {
      IndexRun r;
      test::AddEntries(r.entries, 1);
      Read(r, page + "\n" + c.line + "\n" + prefix + "key[0C]\t[10:0][20:0]\n");
      SCOPED_TRACE(page + " then " + c.line);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Keys(r, 1), c.keys);
    }
  }
}

TEST(ReadWordIndexTest, LongKeysAreKeptWhole) {
  IndexRun r;
  test::AddEntries(r.entries, 1);
  const std::string key(5000, 'k');
  Read(r, "ID=80\n" + key + "[0C]\t[10:0][20:0]\n");
  ASSERT_EQ(r.status, kSuccess);
  EXPECT_EQ(r.keys.Find(1)->wordKeys, key);
}

}  // namespace
}  // namespace glossmill
