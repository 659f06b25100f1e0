// The cross index reader on any dump: it ends with one of its statuses and
// never reads past a line or the heading list.
#include <cstdint>
#include <cstdlib>

#include "converter/index/cross_index.h"
#include "tests/fuzz/fuzz_index.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int status = fuzz::ReadIndexInput(data, size, ReadCrossIndex);
  if (status != 0 && status != 9 && status != 11 && status != 134) std::abort();
  return 0;
}
