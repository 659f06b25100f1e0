// The index table of an EPWING subbook: the first 2048-byte page of its
// HONMON file, listing the areas of the subbook (body text, headings, word
// and cross indexes, ...) by id, first page and number of pages. The dumper
// reads it to know which pages to dump as which subfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bookdump {

// One area of the subbook. Pages count from 1 (page 1 is the index table
// itself), so the area covers pages startPage to startPage + pageCount - 1.
struct IndexEntry {
  uint8_t id = 0;
  uint32_t startPage = 0;
  uint32_t pageCount = 0;

  friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

constexpr size_t kPageSize = 2048;

// Reads the index table page `page` (exactly kPageSize bytes) of a HONMON
// file.
//
// Layout read: byte 1 holds the number of entries; the entries are 16-byte
// records from offset 16, each with the area id at +0, the start page as a
// big-endian 32-bit number at +2 and the page count as a big-endian 32-bit
// number at +6. The other bytes of the page and of each record are not read.
//
// On success returns true, with `entries` holding the records in page order
// (an empty table gives an empty list). Returns false, with `entries`
// emptied and `error` saying what is wrong, when the page is not kPageSize
// bytes or when the count would take records past the page's end (more than
// 127). Whether each area lies within the file is CheckArea's business, so
// that one damaged entry does not cost the other areas.
bool ReadIndexTable(std::span<const uint8_t> page, std::vector<IndexEntry>& entries,
                    std::string& error);

// True when `entry` lies within a HONMON file of `honmonPages` pages.
// Otherwise false with `error` saying why: start page 0 (pages count from
// 1), or an end past the file's last page, which is what a truncated file
// looks like. A page count of 0 is accepted: such an area holds nothing, and
// ends nowhere.
bool CheckArea(const IndexEntry& entry, uint64_t honmonPages, std::string& error);

}  // namespace bookdump
