// Word index dumps (subfile ids 0x90 and 0x91): the leaf pages list search
// keys, each with the body position of its entry and the position of its
// heading in the partner heading dump (0x04 for 0x90, 0x05 for 0x91).
#pragma once

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/exit_status.h"
#include "converter/line_reader.h"

namespace glossmill {

// Reads the rest of a word index dump (its first line already consumed),
// adds each key to the `wordKeys` of its head entry and the heading found
// at its heading position to `headings`, then releases the partner heading
// list. Returns kSuccess; kBadIndexPosition for a position that does not
// parse or a two-byte character inside the bracket; kNoTabAfterKey when that
// bracket is not followed by a TAB. A bracket closed by anything else is
// reported and skipped. Throws std::bad_alloc when memory runs out.
ExitStatus ReadWordIndex(LineReader& dump, int id, ConverterState& state,
                         Console& console);

}  // namespace glossmill
