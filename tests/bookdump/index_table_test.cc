/*
 * Tests ReadIndexTable, which takes the entry count from byte 1 of a table page and reads one
 * 16-byte record per entry from offset 16, and CheckArea, which decides whether an entry's pages
 * lie inside the file. Each test starts from a non-empty entries vector, so a good page must
 * replace its contents and a refused one must leave it empty.
 */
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
    // Record byte 1 and bytes 10 to 15 get 0xAA and 0xBB, so reading them into an entry would
    // change the result.
    page[at + 1] = 0xAA;
    for (int i = 0; i < 4; ++i) {
      // Shifts of 24, 16, 8 and 0 write start and count big-endian: 0x01020304 lands as 01 02 03
      // 04.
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
  // Each record gets its own ID and page, so a record read from the wrong slot shows.
  for (size_t i = 0; i < n; ++i) records.push_back({static_cast<uint8_t>(i), uint32_t(i + 1), 1});
  return records;
}
std::vector<IndexEntry> OnePageEntries(size_t n) {
  std::vector<IndexEntry> entries;
  for (const Record& r : OnePageAreas(n)) entries.push_back({r.id, r.start, r.count});
  return entries;
}

// 127 records fill 16 + 127 × 16 = 2048 bytes, the whole page; a count of 128 would need 2064
// bytes and is refused.
TEST(ReadIndexTableTest, GoodPages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> page;
    std::vector<IndexEntry> entries;
  } cases[] = {
      {"empty table", Page(0, {}), {}},
      {"body and heading areas", Page(2, {{0x00, 2, 3}, {0x04, 5, 1}}), {{0x00, 2, 3}, {0x04, 5, 1}}},
      {"all four bytes of start and count are read, big-endian",
       Page(1, {{0x91, 0x01020304, 0x00010000}}),
       {{0x91, 0x01020304, 0x00010000}}},
      {"records past the count are ignored", Page(1, {{0x00, 2, 1}, {0x90, 0, 0}}), {{0x00, 2, 1}}},
      {"entries are read whatever they point at", Page(1, {{0x0A, 0, 9}}), {{0x0A, 0, 9}}},
      {"the most records a page holds", Page(127, OnePageAreas(127)), OnePageEntries(127)},
  };
  for (const Case& c : cases) {
    std::vector<IndexEntry> entries{{0x77, 7, 7}};
    std::string error;
    EXPECT_TRUE(ReadIndexTable(c.page, entries, error)) << c.name << ": " << error;
    EXPECT_EQ(entries, c.entries) << c.name;
  }
}

TEST(ReadIndexTableTest, BadPagesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> page;
    const char* errorText;
  } cases[] = {
      {"count runs past the page", Page(128, {}), "128 entries"},
      {"count 255", Page(255, {}), "255 entries"},
      {"page too short", std::vector<uint8_t>(kPageSize - 1, 0), "2047 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<IndexEntry> entries{{0x77, 7, 7}};
    std::string error;
    EXPECT_FALSE(ReadIndexTable(c.page, entries, error)) << c.name;
    EXPECT_NE(error.find(c.errorText), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(entries.empty()) << c.name;
  }
}

// An area's last page is start + count − 1: 4 + 2 − 1 = 5 fails a 4-page file. A count of 0 fits
// wherever it starts, start page 0 is refused, and 0xFFFFFFFF + 2 − 1 = 4294967296 needs more than
// 32 bits.
TEST(CheckAreaTest, AreasWithinAndBeyondTheFile) {
  // Page 1 is the table itself, so an area of pages 2-5 fits a 5-page file.
  struct Case {
    const char* name;
    IndexEntry entry;
    uint64_t honmonPages;
    const char* errorText;  // nullptr: the area fits
  } cases[] = {
      {"ends on the last page", {0x00, 2, 4}, 5, nullptr},
      {"no pages, starting past the end", {0x0A, 9, 0}, 2, nullptr},
      {"one page past the end", {0x90, 4, 2}, 4, "area 90 runs to page 5"},
      {"starts past the end", {0x00, 6, 1}, 5, "area 00 runs to page 6"},
      {"start page 0", {0x04, 0, 1}, 100, "area 04 starts at page 0"},
      {"sum that would wrap in 32 bits", {0x81, 0xFFFFFFFF, 2}, 0xFFFFFFFF, "runs to page 4294967296"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(CheckArea(c.entry, c.honmonPages, error), c.errorText == nullptr) << c.name;
    if (c.errorText) {
      EXPECT_NE(error.find(c.errorText), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace
}  // namespace bookdump
