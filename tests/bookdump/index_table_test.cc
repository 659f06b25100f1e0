#include "bookdump/index_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace bookdump {
namespace {

struct Record {
  uint8_t id;
  uint32_t start;
  uint32_t count;
};

// A page with `count` in byte 1 and the records laid out from offset 16,
// the unread bytes of each record filled with noise so that reading them by
// mistake shows.
std::vector<uint8_t> Page(size_t count, const std::vector<Record>& records) {
  std::vector<uint8_t> page(kPageSize, 0);
  page[0] = 0xEE;
  page[1] = static_cast<uint8_t>(count);
  size_t at = 16;
  for (const Record& r : records) {
    page[at] = r.id;
    page[at + 1] = 0xAA;
    for (int i = 0; i < 4; ++i) {
      page[at + 2 + i] = static_cast<uint8_t>(r.start >> (24 - 8 * i));
      page[at + 6 + i] = static_cast<uint8_t>(r.count >> (24 - 8 * i));
    }
    for (size_t i = 10; i < 16; ++i) page[at + i] = 0xBB;
    at += 16;
  }
  return page;
}

// `n` areas of one page each, on pages 1 to n.
std::vector<Record> OnePageAreas(size_t n) {
  std::vector<Record> records;
  for (size_t i = 0; i < n; ++i) records.push_back({static_cast<uint8_t>(i), uint32_t(i + 1), 1});
  return records;
}
std::vector<IndexEntry> OnePageEntries(size_t n) {
  std::vector<IndexEntry> entries;
  for (const Record& r : OnePageAreas(n)) entries.push_back({r.id, r.start, r.count});
  return entries;
}

TEST(ReadIndexTableTest, GoodPages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> page;
    uint64_t honmonPages;
    std::vector<IndexEntry> entries;
  } cases[] = {
      {"empty table", Page(0, {}), 1, {}},
      {"body and heading areas",
       Page(2, {{0x00, 2, 3}, {0x04, 5, 1}}),
       5,
       {{0x00, 2, 3}, {0x04, 5, 1}}},
      {"all four bytes of start and count are read, big-endian",
       Page(1, {{0x91, 0x01020304, 0x00010000}}),
       0x01030303,
       {{0x91, 0x01020304, 0x00010000}}},
      {"records past the count are ignored",
       Page(1, {{0x00, 2, 1}, {0x90, 0, 0}}),
       2,
       {{0x00, 2, 1}}},
      {"an area with no pages may start past the end", Page(1, {{0x0A, 9, 0}}), 2, {{0x0A, 9, 0}}},
      {"the most records a page holds, the last ending at the page's end",
       Page(127, OnePageAreas(127)),
       127,
       OnePageEntries(127)},
  };
  for (const Case& c : cases) {
    std::vector<IndexEntry> entries{{0x77, 7, 7}};
    std::string error;
    EXPECT_TRUE(ReadIndexTable(c.page, c.honmonPages, entries, error)) << c.name << ": " << error;
    EXPECT_EQ(entries, c.entries) << c.name;
  }
}

TEST(ReadIndexTableTest, BadPagesAreRefusedNamingTheEntry) {
  struct Case {
    const char* name;
    std::vector<uint8_t> page;
    uint64_t honmonPages;
    const char* errorText;
  } cases[] = {
      {"count runs past the page", Page(128, {}), 100, "128 entries"},
      {"count 255", Page(255, {}), 100, "255 entries"},
      {"start page 0", Page(2, {{0x00, 2, 1}, {0x04, 0, 1}}), 100, "entry 1 (area id 04) starts at page 0"},
      {"area one page past the end", Page(1, {{0x90, 4, 2}}), 4, "entry 0 (area id 90) runs to page 5"},
      {"start past the end", Page(1, {{0x00, 6, 1}}), 5, "entry 0 (area id 00)"},
      {"sum that would wrap in 32 bits",
       Page(1, {{0x81, 0xFFFFFFFF, 2}}),
       0xFFFFFFFF,
       "runs to page 4294967296"},
      {"page too short", std::vector<uint8_t>(kPageSize - 1, 0), 100, "2047 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<IndexEntry> entries{{0x77, 7, 7}};
    std::string error;
    EXPECT_FALSE(ReadIndexTable(c.page, c.honmonPages, entries, error)) << c.name;
    EXPECT_NE(error.find(c.errorText), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(entries.empty()) << c.name;
  }
}

TEST(ReadIndexTableTest, AreaEndingOnTheLastPageIsAccepted) {
  // Page 1 is the table itself, so an area of pages 2-5 fits a 5-page file
  // and the same area in a 4-page file does not.
  const std::vector<uint8_t> page = Page(1, {{0x00, 2, 4}});
  std::vector<IndexEntry> entries;
  std::string error;
  EXPECT_TRUE(ReadIndexTable(page, 5, entries, error)) << error;
  EXPECT_FALSE(ReadIndexTable(page, 4, entries, error));
}

}  // namespace
}  // namespace bookdump
