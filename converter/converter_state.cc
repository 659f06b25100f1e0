/*
 * Maps a dump position to its entry, that entry to a head number, and returns that head's key
 * record, or null when the head number is below 1.
 */
#include "converter/converter_state.h"

namespace glossmill {

KeyRecord* KeyRecordForPosition(ConverterState& state, DumpPosition position) {
  int32_t number = state.entries.FindEntryByPosition(position);
  int32_t head = HeadNumberOf(state.entries, number);
  if (head < 1) return nullptr;
  return &state.keys.KeyRecordFor(head);
}

}  // namespace glossmill
