/*
 * Tests the planning helpers: which subbook a choice names, and which index-table areas become
 * dumps. Each IndexEntry is written as id, first page and page count, as the note text in the last
 * test shows ({0x91, 30, 5} is pages 30-34).
 */
#include "bookdump/dump_plan.h"

#include <gtest/gtest.h>

namespace bookdump {
namespace {

TEST(ChooseSubbookTest, Cases) {
  const std::vector<SubbookInfo> one = {{"edict", "EDICT"}};
  // Choices are 1-based numbers or folder names matched without regard to case. With three
  // subbooks, "2" and "eiwa" both give index 1, while "0" and "4" are out of range.
  const std::vector<SubbookInfo> three = {{"kojien", "A"}, {"EIWA", "B"}, {"waei", "C"}};
  struct Case {
    const char* name;
    const std::vector<SubbookInfo>& subbooks;
    std::string choice;
    bool ok;
    size_t index;
    const char* errorText;
  } cases[] = {
      {"the only subbook by default", one, "", true, 0, ""},
      {"several need a choice", three, "", false, 0, "3 subbooks; choose one"},
      {"by number", three, "2", true, 1, ""},
      {"by folder name, any case", three, "eiwa", true, 1, ""},
      {"last by number", three, "3", true, 2, ""},
      {"number 0", three, "0", false, 0, "no subbook \"0\""},
      {"number past the end", three, "4", false, 0, "no subbook \"4\""},
      {"unknown name", one, "nosuch", false, 0, "no subbook \"nosuch\""},
      {"a huge number is no crash", one, "99999999999999999999", false, 0, "no subbook"},
      {"no subbooks at all", {}, "", false, 0, "no subbooks"},
  };
  for (const Case& c : cases) {
    // Preset to a value no case expects, so a success that leaves index unset is caught.
    size_t index = 99;
    std::string error;
    EXPECT_EQ(ChooseSubbook(c.subbooks, c.choice, index, error), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(index, c.index) << c.name;
    } else {
      // Errors are matched by substring, so each case names only the part that matters.
      EXPECT_NE(error.find(c.errorText), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(PlanDumpsTest, TheConverterAreasInOrderOfId) {
  // As a FreePWING book lists them: text, headings, indexes, menu, copyright.
  const std::vector<IndexEntry> table = {{0x00, 2, 77}, {0x05, 81, 15}, {0x07, 81, 15},
                                         {0x91, 96, 29}, {0x71, 125, 29}, {0x80, 154, 34},
                                         {0x0A, 200, 1}, {0x01, 79, 1}};
  std::vector<std::string> notes;
  // Without --all, only ids 00, 05, 0A and 91 of these eight are kept. They come back in id order
  // even though 0A is seventh in the table; 07, 71, 80 and 01 are left out.
  EXPECT_EQ(PlanDumps(table, false, notes),
            (std::vector<IndexEntry>{{0x00, 2, 77}, {0x05, 81, 15}, {0x0A, 200, 1}, {0x91, 96, 29}}));
  EXPECT_TRUE(notes.empty());
  // With --all, every entry is planned, all eight of them.
  EXPECT_EQ(PlanDumps(table, true, notes).size(), table.size());
}

TEST(PlanDumpsTest, AnIdListedTwiceIsDumpedOnce) {
  std::vector<std::string> notes;
  const std::vector<IndexEntry> same = {{0x91, 10, 2}, {0x91, 10, 2}};
  // Two identical entries collapse to one, without a note.
  EXPECT_EQ(PlanDumps(same, false, notes), (std::vector<IndexEntry>{{0x91, 10, 2}}));
  EXPECT_TRUE(notes.empty());
  const std::vector<IndexEntry> other = {{0x91, 10, 2}, {0x91, 30, 5}};
  // When the entries differ, the first is kept and a note names both page ranges: 10 with 2 pages
  // is 10-11, and 30 with 5 pages is 30-34.
  EXPECT_EQ(PlanDumps(other, false, notes), (std::vector<IndexEntry>{{0x91, 10, 2}}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("area 91 twice; pages 10-11 are dumped, the second entry's pages 30-34"),
            std::string::npos)
      << notes[0];
}

}  // namespace
}  // namespace bookdump
