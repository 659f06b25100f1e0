/*
 * Parses the index table page into area entries and checks an entry against the text file's
 * length. ReadIndexTable only bounds the record count and leaves each area's range to CheckArea.
 */
#include "bookdump/index_table.h"

#include <cstdio>

namespace bookdump {
namespace {

constexpr size_t kFirstRecord = 16;
constexpr size_t kRecordSize = 16;
// (2048 - 16) / 16 = 127 records fit after the 16-byte header.
constexpr size_t kMaxRecords = (kPageSize - kFirstRecord) / kRecordSize;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

}  // namespace

bool ReadIndexTable(std::span<const uint8_t> page, std::vector<IndexEntry>& entries,
                    std::string& error) {
  entries.clear();
  if (page.size() != kPageSize) {
    error = "index table page is " + std::to_string(page.size()) + " bytes, not " +
            std::to_string(kPageSize);
    return false;
  }
  const size_t count = page[1];
  if (count > kMaxRecords) {
    error = "index table claims " + std::to_string(count) + " entries, but a page holds at most " +
            std::to_string(kMaxRecords);
    return false;
  }
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Record i starts at 16 + 16 i: record 0 at 16 and record 126 at 2032, which ends at the
    // page's last byte.
    const uint8_t* record = page.data() + kFirstRecord + i * kRecordSize;
    entries.push_back({record[0], BigEndian32(record + 2), BigEndian32(record + 6)});
  }
  return true;
}

bool CheckArea(const IndexEntry& entry, uint64_t honmonPages, std::string& error) {
  const std::string which = "area " + Hex2(entry.id);
  // An empty area passes before the start check, so a start page of 0 is accepted when the count
  // is 0.
  if (entry.pageCount == 0) return true;
  if (entry.startPage == 0) {
    error = which + " starts at page 0; pages count from 1";
    return false;
  }
  // 64-bit sum: a start and count near 2^32 must not wrap into range.
  const uint64_t end = uint64_t{entry.startPage} + entry.pageCount - 1;
  // A start of 5 and a count of 3 give an end of 7, which is accepted when the file has at least 7
  // pages.
  if (end > honmonPages) {
    error = which + " runs to page " + std::to_string(end) + ", but the book's text file ends at page " +
            std::to_string(honmonPages) + " (is it truncated?)";
    return false;
  }
  return true;
}

}  // namespace bookdump
