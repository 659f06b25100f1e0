// Writes the dump of one area of a subbook: its first line, then the area's
// pages as text lines, index pages or raw bytes, whichever its id says.
// Reads the pages through a PageSource, so that the rules here need no book
// on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bookdump/index_table.h"

namespace bookdump {

// How an area's pages are written.
enum class AreaKind {
  kText,   // text: body, menu, copyright, headings (ids 0x00-0x1F)
  kIndex,  // search index pages (ids 0x70-0xAF)
  kRaw,    // anything else (fonts, sounds, tables): "<XXXX>" tokens, 32 bytes a line
};
AreaKind AreaKindOf(uint8_t id);

// The dump's file name: the id as two upper-case hex digits, "0A.txt".
std::string DumpFileName(uint8_t id);

// Reads `count` pages from page `first` (pages count from 1) into `buffer`
// (count * kPageSize bytes). False with `error` set when they cannot be read.
using PageSource =
    std::function<bool(uint32_t first, uint32_t count, uint8_t* buffer, std::string& error)>;

// Takes the lines written so far; false with `error` set when they cannot be
// stored, which ends the dump.
using LineSink = std::function<bool(const std::string& lines, std::string& error)>;

struct AreaDumpResult {
  bool ok = false;                    // false: the dump failed, `error` says why
  std::string error;
  std::vector<std::string> warnings;  // pages or text that could not be read as they are
};

// Dumps `area` from `source` into `sink`: the first line "[ID=xx:first-last]"
// with the first and last page as eight hex digits, then the pages.
// `progress` is called with the number of pages done after each piece read
// (it may be empty); `cancelled` is asked between pieces (it may be empty),
// and a cancelled dump ends with ok false and the error "cancelled".
AreaDumpResult DumpArea(const IndexEntry& area, const PageSource& source, const LineSink& sink,
                        const std::function<void(uint32_t pagesDone)>& progress,
                        const std::function<bool()>& cancelled);

}  // namespace bookdump
