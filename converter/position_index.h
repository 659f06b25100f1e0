// Bisection over a long list of ascending dump positions that live in
// blocks. Lookups in random order would miss the cache at nearly every step
// of a plain bisection. When the list's block numbers lie close together (a
// dump's entries and headings do: a few to a few hundred to a block), the
// index holds where each block's positions begin, and a lookup reads one
// slot of that table and the few positions of the target's block. Otherwise
// it keeps every 8th position, every 8th of those, and so on, each level
// side by side in memory, and a search goes down the levels looking at 8
// neighbouring positions (one cache line) on each. It is rebuilt whenever
// the list has grown since the last search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "converter/dump_line.h"

namespace glossmill {

class PositionIndex {
 public:
  // `position(i)` gives the i-th of `n` ascending positions. The first i
  // whose position is after the target, or n.
  template <typename Position>
  size_t UpperBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, target, position, [&](DumpPosition p) { return target < p; });
  }
  // The first i whose position is not before the target, or n.
  template <typename Position>
  size_t LowerBound(size_t n, DumpPosition target, const Position& position) {
    return Bound(n, target, position, [&](DumpPosition p) { return !(p < target); });
  }
  // Asks the processor to fetch the positions that a lookup of the target
  // will read, so that lookups made one after another after a round of
  // these find them at hand. Only with a block table; changes nothing else.
  template <typename Address>
  void Prefetch(size_t n, DumpPosition target, const Address& address) {
    if (builtFor_ != n) Build(n, [&](size_t i) { return *address(i); });
    if (blockStarts_.empty()) return;
    const auto [first, end] = BlockOf(n, target);
    if (first < end) __builtin_prefetch(address(first));
  }
  void Clear() {
    std::vector<std::vector<DumpPosition>>().swap(levels_);
    std::vector<uint32_t>().swap(blockStarts_);
    builtFor_ = 0;
  }

 private:
  static constexpr size_t kFanout = 8;
  // A block table is kept while it has no more slots than this for n
  // positions: a handful of bytes per position at most.
  static size_t MostBlocks(size_t n) { return 4 * n + 4096; }

  // From the block table: the positions [first, end) of the target's block,
  // none at 0 before the first block and none at n behind the last.
  std::pair<size_t, size_t> BlockOf(size_t n, DumpPosition target) const {
    const int64_t slot = static_cast<int64_t>(target.block) - firstBlock_;
    if (slot < 0) return {0, 0};
    if (slot + 1 >= static_cast<int64_t>(blockStarts_.size())) return {n, n};
    return {blockStarts_[static_cast<size_t>(slot)],
            blockStarts_[static_cast<size_t>(slot) + 1]};
  }

  template <typename Position>
  void Build(size_t n, const Position& position) {
    builtFor_ = n;
    levels_.clear();
    blockStarts_.clear();
    if (n == 0) return;
    firstBlock_ = position(0).block;
    const int64_t span = static_cast<int64_t>(position(n - 1).block) - firstBlock_ + 1;
    if (span <= static_cast<int64_t>(MostBlocks(n)) && n < UINT32_MAX) {
      // blockStarts_[b - firstBlock_]: the first position whose block is b
      // or later; one slot more for the end.
      blockStarts_.resize(static_cast<size_t>(span) + 1);
      size_t slot = 0;
      for (size_t i = 0; i < n; ++i) {
        const size_t last = static_cast<size_t>(position(i).block - firstBlock_);
        while (slot <= last) blockStarts_[slot++] = static_cast<uint32_t>(i);
      }
      while (slot < blockStarts_.size()) blockStarts_[slot++] = static_cast<uint32_t>(n);
      return;
    }
    std::vector<DumpPosition> level;
    for (size_t i = 0; i < n; i += kFanout) level.push_back(position(i));
    while (!level.empty()) {
      levels_.push_back(std::move(level));
      const std::vector<DumpPosition>& below = levels_.back();
      if (below.size() <= kFanout) break;
      level.clear();
      for (size_t i = 0; i < below.size(); i += kFanout) level.push_back(below[i]);
    }
  }

  // The first i in [0, n) with after(position(i)), or n; after must turn
  // true once and stay true along the list.
  template <typename Position, typename After>
  size_t Bound(size_t n, DumpPosition target, const Position& position,
               const After& after) {
    if (builtFor_ != n) Build(n, position);
    if (!blockStarts_.empty()) {
      // Every position of an earlier block is before the target, every one
      // of a later block after it: only the target's own block is searched.
      auto [low, high] = BlockOf(n, target);
      while (high - low > kFanout) {
        const size_t middle = low + (high - low) / 2;
        if (after(position(middle))) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      while (low < high && !after(position(low))) ++low;
      return low;
    }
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
  std::vector<uint32_t> blockStarts_;  // the block table, when there is one
  int32_t firstBlock_ = 0;
  size_t builtFor_ = 0;
};

}  // namespace glossmill
