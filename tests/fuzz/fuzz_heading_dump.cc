// Heading dumps, and heading lookups: the bisection must agree with the walk
// one record at a time, result and cursor alike.
#include <cstdint>
#include <cstdlib>

#include "converter/index/heading_list.h"
#include "converter/line_reader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = fuzz::MemoryFile(data, size);
  LineReader reader(fd, 64);  // small: lines often cross the buffer
  HeadingLists lists;
  if (ReadHeadingDump(reader, 0x0A, lists) != kSuccess) std::abort();
  close(fd);
  const HeadingList& list = lists.list0A;
  if (list.empty()) return 0;
  // Look up every listed position and its neighbours from a few cursors.
  for (size_t i = 0; i < list.size() && i < 200; ++i) {
    for (int delta = -1; delta <= 1; ++delta) {
      DumpPosition target = list.position(i);
      target.offset = static_cast<int32_t>(static_cast<uint32_t>(target.offset) + delta);
      for (size_t start : {size_t{0}, i, list.size() - 1, list.size() + 3}) {
        size_t fast = start, walk = start;
        auto a = FindHeading(list, target, fast);
        auto b = FindHeadingByWalk(list, target, walk);
        if (a != b || fast != walk) std::abort();
        if (a && (*a >= list.size() || list.position(*a) != target)) std::abort();
      }
    }
    (void)list.text(i);
  }
  return 0;
}
