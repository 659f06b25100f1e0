// The word index reader on any dump: it ends with one of its statuses and
// never reads past a line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "converter/index/word_index.h"
#include "tests/fuzz/fuzz_index.h"
#include "tests/fuzz/fuzz_support.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = fuzz::MemoryFile(data, size);
  LineReader reader(fd, 64);  // small: lines often cross the buffer
  ConverterState state;
  fuzz::PrepareIndexState(state);
  std::string out, err;
  Console console(&out, &err);
  int status = ReadWordIndex(reader, size % 2 ? 0x90 : 0x91, state, console);
  if (status != 0 && status != 9 && status != 11) std::abort();
  close(fd);
  return 0;
}
