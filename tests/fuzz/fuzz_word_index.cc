// The word index reader on any dump: it ends with one of its statuses and
// never reads past a line.
#include <cstdint>
#include <cstdlib>

#include "converter/index/word_index.h"
#include "tests/fuzz/fuzz_index.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int status = fuzz::ReadIndexInput(
      data, size, [&](LineReader& reader, ConverterState& state, Console& console) {
        return ReadWordIndex(reader, size % 2 ? 0x90 : 0x91, state, console);
      });
  if (status != kSuccess && status != kBadIndexPosition && status != kNoTabAfterKey) {
    std::abort();
  }
  return 0;
}
