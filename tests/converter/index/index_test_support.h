// A converter state with entries and headings, and a way to feed it an
// index dump given as text.
#pragma once

#include <functional>
#include <string>

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/line_reader.h"
#include "tests/converter/test_support.h"

namespace glossmill::test {

struct IndexRun {
  int status = -1;
  std::string out;
};

// Writes `lines` (the dump without its first line) to a file and runs
// `reader` over it.
inline IndexRun ReadIndex(
    const std::string& lines,
    const std::function<int(LineReader&, Console&)>& reader) {
  TempDir dir;
  WriteFile(dir / "index.txt", lines);
  InputFile input;
  input.Open(dir / "index.txt");
  LineReader lineReader(input.fd());
  IndexRun run;
  std::string err;
  Console console(&run.out, &err);
  run.status = reader(lineReader, console);
  return run;
}

// Entries 1..n at body positions (0x10 + i, 0): entry i + 1 begins in block
// 0x10 + i. Entry 3 is a continuation of entry 2 when `withCut` is set.
inline void AddEntries(ConverterState& state, int n, bool withCut = false) {
  for (int i = 0; i < n; ++i) {
    state.entries.AddEntry(withCut && i == 2 ? EntryKind::kContinuation
                                             : EntryKind::kHead,
                           {0x10 + i, 0});
  }
}

// Headings "h0", "h1", ... at (0x20, 0x10 * i).
inline void AddHeadings(HeadingList& list, int n) {
  for (int i = 0; i < n; ++i) {
    list.Add({0x20, 0x10 * i}, "h" + std::to_string(i));
  }
}

}  // namespace glossmill::test
