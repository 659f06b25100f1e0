// Bisection over a long list of ascending dump positions that live in
// blocks. Lookups in random order would miss the cache at nearly every step
// of a plain bisection; instead the index keeps every 8th position, every
// 8th of those, and so on, each level side by side in memory, and a search
// goes down the levels looking at 8 neighbouring positions (one cache line)
// on each. It is rebuilt whenever the list has grown since the last search.
#pragma once

#include <cstddef>
#include <vector>

#include "converter/dump_line.h"

namespace glossmill {

class PositionIndex {
 public:
  // `position(i)` gives the i-th of `n` ascending positions. The first i
  // whose position is after the target, or n.
  template <typename Position>
  size_t UpperBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, position, [&](DumpPosition p) { return target < p; });
  }
  // The first i whose position is not before the target, or n.
  template <typename Position>
  size_t LowerBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, position, [&](DumpPosition p) { return !(p < target); });
  }
  void Clear() {
    std::vector<std::vector<DumpPosition>>().swap(levels_);
    builtFor_ = 0;
  }

 private:
  static constexpr size_t kFanout = 8;

  template <typename Position>
  void Build(size_t n, const Position& position) {
    levels_.clear();
    std::vector<DumpPosition> level;
    for (size_t i = 0; i < n; i += kFanout) level.push_back(position(i));
    while (!level.empty()) {
      levels_.push_back(std::move(level));
      const std::vector<DumpPosition>& below = levels_.back();
      if (below.size() <= kFanout) break;
      level.clear();
      for (size_t i = 0; i < below.size(); i += kFanout) level.push_back(below[i]);
    }
    builtFor_ = n;
  }

  // The first i in [0, n) with after(position(i)), or n; after must turn
  // true once and stay true along the list.
  template <typename Position, typename After>
  size_t Bound(size_t n, const Position& position, const After& after) {
    if (builtFor_ != n) Build(n, position);
    if (levels_.empty()) return 0;  // an empty list
    const std::vector<DumpPosition>& top = levels_.back();
    size_t bound = 0;
    while (bound < top.size() && !after(top[bound])) ++bound;
    for (size_t k = levels_.size() - 1; k-- > 0;) {
      const std::vector<DumpPosition>& level = levels_[k];
      bound = Narrow(bound, level.size(), [&](size_t i) { return level[i]; }, after);
    }
    return Narrow(bound, n, position, after);
  }

  // The answer one level down, from the answer `above` on the level above:
  // entry j above is entry j * kFanout here, so the answer lies among the
  // kFanout - 1 entries behind the last one above that was not after.
  template <typename Get, typename After>
  static size_t Narrow(size_t above, size_t size, const Get& get, const After& after) {
    if (above == 0) return 0;
    size_t i = (above - 1) * kFanout + 1;
    size_t end = above * kFanout < size ? above * kFanout : size;
    while (i < end && !after(get(i))) ++i;
    return i;
  }

  std::vector<std::vector<DumpPosition>> levels_;  // levels_[0]: every 8th
  size_t builtFor_ = 0;
};

}  // namespace glossmill
