// The cross index dump (subfile id 0x81). Its leaf pages hold single entries
// (key, body position, heading position) and groups: a group line with a key
// shared by its members and the heading position of the first member, then
// one member line per entry with its body position. The members' headings
// stand one after another in the heading dump 0x0A.
#pragma once

#include <cstddef>

#include "converter/console.h"
#include "converter/exit_status.h"
#include "converter/index/index_tables.h"
#include "converter/line_reader.h"

namespace glossmill {

// Reads the rest of a cross index dump (its first line already consumed).
// Each key goes to the `crossKeys` of the head entry its text position lies
// in, and the heading found for it in the 0x0A list `tables.headings` to
// the same record's `headings`: single lines look theirs up from
// `singleCursor`, member lines from `memberCursor`. Then the heading list is
// released. Returns kSuccess; kBadIndexPosition for a position that does
// not parse or a two-byte character inside a single line's bracket;
// kNoTabAfterKey when that bracket is not followed by a TAB;
// kGroupWithoutBracket for a group line without '['. Throws std::bad_alloc
// when memory runs out.
ExitStatus ReadCrossIndex(LineReader& dump, IndexTables tables,
                          size_t& singleCursor, size_t& memberCursor,
                          Console& console);

}  // namespace glossmill
