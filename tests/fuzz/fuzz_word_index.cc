// The word index reader on any dump: it ends with one of its statuses and
// never reads past a line.
#include <cstdint>
#include <cstdlib>

#include "converter/index/word_index.h"
#include "converter/subfile_ids.h"
#include "tests/fuzz/fuzz_index.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int status = fuzz::ReadIndexInput(
      data, size, [&](LineReader& reader, ConverterState& state, Console& console) {
        const int id = size % 2 ? 0x90 : 0x91;
        return ReadWordIndex(reader, id,
                             {state.entries, state.keys,
                              *state.headingLists.For(HeadingPartnerOf(id))},
                             state.wordIndexCursor, console);
      });
  if (status != kSuccess && status != kBadIndexPosition && status != kNoTabAfterKey) {
    std::abort();
  }
  return 0;
}
