// Word index dumps (subfile ids 0x90 and 0x91): the leaf pages list search
// keys, each with the body position of its entry and the position of its
// heading in the partner heading dump (0x04 for 0x90, 0x05 for 0x91).
#pragma once

#include <cstddef>

#include "converter/console.h"
#include "converter/exit_status.h"
#include "converter/index/index_tables.h"
#include "converter/line_reader.h"

namespace glossmill {

// Reads the rest of word index dump `id` (its first line already consumed).
// Each key goes to the `wordKeys` of the head entry its text position lies
// in, and the heading found at its heading position, walking from
// `headingCursor`, to the same record's `headings`; then the heading list
// is released. The cursor outlives the call: 0x90 and 0x91 share it.
// Returns kSuccess; kBadIndexPosition for a position that does not parse or
// a two-byte character inside the bracket; kNoTabAfterKey when that bracket
// is not followed by a TAB. A bracket closed by anything else is reported
// and skipped. Throws std::bad_alloc when memory runs out.
ExitStatus ReadWordIndex(LineReader& dump, int id, IndexTables tables,
                         size_t& headingCursor, Console& console);

}  // namespace glossmill
