// Mapping the pages of a freshly allocated block in one request instead of
// one page fault at a time as they are first written. A run fills tables of
// tens of thousands of pages, and on a virtual machine each fault costs
// microseconds, which adds up to a tenth of the run.
#pragma once

#include <cstddef>

namespace glossmill {

// Maps every whole page inside [block, block + size) for writing. Only a
// hint: a kernel that does not know the request leaves the pages to fault
// in as before, and nothing else changes.
void Prefault(void* block, size_t size);

}  // namespace glossmill
