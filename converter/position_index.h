// Bisection over a long list of ascending dump positions that live in
// blocks. A search first narrows down among every 8th position, kept side
// by side in a small list that stays in the cache, then looks at 8 at most.
#pragma once

#include <cstddef>
#include <vector>

#include "converter/dump_line.h"

namespace glossmill {

class PositionIndex {
 public:
  // `position(i)` gives the i-th of `n` ascending positions. The index is
  // rebuilt whenever the list has grown since the last search.
  template <typename Position>
  size_t UpperBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, position, [&](DumpPosition p) { return target < p; });
  }
  template <typename Position>
  size_t LowerBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, position, [&](DumpPosition p) { return !(p < target); });
  }
  void Clear() {
    std::vector<DumpPosition>().swap(sample_);
    builtFor_ = 0;
  }

 private:
  static constexpr size_t kStride = 8;

  // The first i in [0, n) with after(position(i)), or n; after must turn
  // true once and stay true along the list.
  template <typename Position, typename After>
  size_t Bound(size_t n, const Position& position, const After& after) {
    if (builtFor_ != n) {
      sample_.clear();
      for (size_t i = 0; i < n; i += kStride) sample_.push_back(position(i));
      builtFor_ = n;
    }
    size_t lo = 0, hi = sample_.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (after(sample_[mid])) hi = mid; else lo = mid + 1;
    }
    // after() is false at (lo - 1) * kStride and true at lo * kStride.
    if (lo == 0) return 0;
    size_t first = (lo - 1) * kStride + 1;
    size_t last = lo * kStride < n ? lo * kStride : n;
    while (first < last) {
      size_t mid = first + (last - first) / 2;
      if (after(position(mid))) last = mid; else first = mid + 1;
    }
    return first;
  }

  std::vector<DumpPosition> sample_;
  size_t builtFor_ = 0;
};

}  // namespace glossmill
