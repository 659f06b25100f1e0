// A converter state such as the index readers meet: entries from a small
// body, headings in the 0x04, 0x05 and 0x0A lists.
#pragma once

#include "converter/converter_state.h"

namespace glossmill::fuzz {

inline void PrepareIndexState(ConverterState& state) {
  for (int i = 0; i < 40; ++i) {
    state.entries.AddEntry(i % 5 == 4 ? EntryKind::kContinuation : EntryKind::kHead,
                           {0x10 + i / 2, (i % 2) * 0x400});
  }
  for (int i = 0; i < 30; ++i) {
    DumpPosition at{0x20, 0x10 * i};
    state.headingLists.list04.Add(at, "h04");
    state.headingLists.list05.Add(at, "h05");
    state.headingLists.list0A.Add(at, "h0A");
  }
}

}  // namespace glossmill::fuzz
