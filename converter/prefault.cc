#include "converter/prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace glossmill {

void Prefault(void* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
  // Only the pages that lie wholly inside the block are the block's own.
  const uintptr_t first = (begin + page - 1) & ~(page - 1);
  const uintptr_t end = (begin + size) & ~(page - 1);
  if (end > first) {
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace glossmill
