// The cross index dump (subfile id 0x81). Its leaf pages hold single entries
// (key, body position, heading position) and groups: a group line with a key
// shared by its members and the heading position of the first member, then
// one member line per entry with its body position. The members' headings
// stand one after another in the heading dump 0x0A.
#pragma once

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/exit_status.h"
#include "converter/line_reader.h"

namespace glossmill {

// Reads the rest of a cross index dump (its first line already consumed),
// adds keys to `crossKeys` and headings to `headings` of the head entries,
// then releases the 0x0A heading list. Returns kSuccess; kBadIndexPosition
// for a position that does not parse or a two-byte character inside a single
// line's bracket; kNoTabAfterKey when that bracket is not followed by a TAB;
// kGroupWithoutBracket for a group line without '['. Throws std::bad_alloc
// when memory runs out.
ExitStatus ReadCrossIndex(LineReader& dump, ConverterState& state, Console& console);

}  // namespace glossmill
