/*
 * Tests HeadingsAhead, which reads given heading dumps into a HeadingLists and hands each dump's
 * result out through Take by its place number. Reading goes in place order and stops at the first
 * dump whose first line cannot be opened or read, so later places give nothing. The lists it fills
 * must match those from calling ReadHeadingDump directly.
 */
#include "converter/headings_ahead.h"

#include <gtest/gtest.h>

#include "tests/converter/test_support.h"

namespace glossmill {
namespace {

// Place 0 belongs to the body and is never read ahead. A failing first line still reports status
// kSuccess; the failure shows only in first. Once 05 is missing, 0A is never read.
TEST(HeadingsAheadTest, ReadsInOrderAndStopsAtTheFirstFailure) {
  test::TempDir dir;
  test::WriteFile(dir / "04.txt", "[ID=04:]\n[20:0]a\n[20:2]<1F04>\x82\x60<1F05>b\n");
  test::WriteFile(dir / "0A.txt", "[ID=0A:]\n[30:0]c\n");
  test::WriteFile(dir / "bad.txt", "no first line\n");
  struct Case {
    const char* what;
    std::vector<std::string> names;  // at places 1, 2, 3
    std::vector<FirstLine> results;  // taken in turn; past its end nothing
    size_t list04, list0A;           // headings read into the lists
  } cases[] = {
      {"all read", {"04.txt", "0A.txt"}, {FirstLine::kOk, FirstLine::kOk}, 2, 1},
      {"a missing dump", {"04.txt", "05.txt", "0A.txt"},
       {FirstLine::kOk, FirstLine::kCannotOpen}, 2, 0},
      {"a dump without a first line", {"bad.txt", "0A.txt"}, {FirstLine::kBad}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<HeadingsAhead::Dump> dumps;
    for (size_t k = 0; k < c.names.size(); ++k) {
      const std::string& name = c.names[k];
      // The id is chosen from the name, with 0x04 for any other name, bad.txt included.
      dumps.push_back({k + 1, name == "0A.txt" ? 0x0A : name == "05.txt" ? 0x05 : 0x04,
                       dir / name});
    }
    HeadingLists lists;
    {
      // The lists are checked only after ahead is destroyed at the end of this scope.
      HeadingsAhead ahead(dumps, lists);
      EXPECT_FALSE(ahead.Take(0));  // the body's place: not read ahead
      for (size_t k = 0; k < c.names.size(); ++k) {
        std::optional<DumpResult> result = ahead.Take(k + 1);
        if (k < c.results.size()) {
          ASSERT_TRUE(result);
          EXPECT_EQ(result->first, c.results[k]);
          EXPECT_EQ(result->status, kSuccess);
          EXPECT_FALSE(result->outOfMemory || result->readFailed);
        } else {
          EXPECT_FALSE(result) << "read after a failure at place " << k + 1;
        }
      }
    }
    EXPECT_EQ(lists.list04.size(), c.list04);
    EXPECT_EQ(lists.list0A.size(), c.list0A);
  }
}

// The dump's positions fall back at 5:0, so the ascending flag is compared in a false case.
// Positions and texts must match one for one.
TEST(HeadingsAheadTest, TheListsAreThoseOfReadingAlone) {
  test::TempDir dir;
  const std::string dump = "[ID=05:]\n[5:10]x\n[5:0]<1F04>\x82\x60<1F05>y\n[5:20]\n";
  test::WriteFile(dir / "05.txt", dump);
  HeadingLists ahead, alone;
  HeadingsAhead({{3, 0x05, dir / "05.txt"}}, ahead).Take(3);
  test::LinesFrom lines(dump);
  std::string_view first;
  // The first line is consumed here because ReadHeadingDump is given only the lines after it.
  static_cast<LineReader&>(lines).Next(first);
  ASSERT_EQ(ReadHeadingDump(lines, 0x05, alone), kSuccess);
  ASSERT_EQ(ahead.list05.size(), alone.list05.size());
  for (size_t k = 0; k < alone.list05.size(); ++k) {
    EXPECT_EQ(ahead.list05.position(k), alone.list05.position(k));
    EXPECT_EQ(ahead.list05.text(k), alone.list05.text(k));
  }
  EXPECT_EQ(ahead.list05.ascending(), alone.list05.ascending());
}

}  // namespace
}  // namespace glossmill
