// The cross index reader on any dump: it ends with one of its statuses and
// never reads past a line or the heading list.
#include <cstdint>
#include <cstdlib>

#include "converter/index/cross_index.h"
#include "tests/fuzz/fuzz_index.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int status = fuzz::ReadIndexInput(
      data, size, [&](LineReader& reader, ConverterState& state, Console& console) {
        return ReadCrossIndex(reader, {state.entries, state.keys, state.headingLists.list0A},
                              state.singleCursor, state.memberCursor, console);
      });
  if (status != kSuccess && status != kBadIndexPosition && status != kNoTabAfterKey &&
      status != kGroupWithoutBracket) {
    std::abort();
  }
  return 0;
}
