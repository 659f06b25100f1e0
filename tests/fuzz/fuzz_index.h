// A converter state such as the index readers meet: entries from a small
// body, headings in the 0x04, 0x05 and 0x0A lists.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/line_reader.h"
#include "tests/fuzz/fuzz_support.h"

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

// Runs an index reader over the fuzz input in a prepared state; its status.
inline int ReadIndexInput(
    const uint8_t* data, size_t size,
    const std::function<int(LineReader&, ConverterState&, Console&)>& reader) {
  int fd = MemoryFile(data, size);
  LineReader lines(fd, 64);  // small: lines often cross the buffer
  ConverterState state;
  PrepareIndexState(state);
  std::string out, err;
  Console console(&out, &err);
  int status = reader(lines, state, console);
  close(fd);
  return status;
}

}  // namespace glossmill::fuzz
