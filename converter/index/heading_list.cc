/*
 * Holds each heading dump as a table of positions beside a table of text pointers, with the texts
 * copied into blocks that never move. A list whose positions never fall stays ascending and is
 * bisected; any other list is walked from a cursor. BoundsOf only reads the list, so its answer
 * can be taken early and handed to FindHeadingIn.
 */
#include "converter/index/heading_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "converter/full_width.h"
#include "converter/prefault.h"
#include "converter/size_limit.h"

namespace glossmill {

void HeadingList::Add(DumpPosition position, std::string_view text) {
  if (text.size() > UINT32_MAX) throw SizeLimitExceeded();  // 32-bit lengths
  // Equal neighbours keep the list ascending; one falling position clears the flag until Release.
  if (!positions_.empty() && position < positions_.back()) {
    ascending_ = false;
  }
  records_.push_back({StoreText(text), static_cast<uint32_t>(text.size())});
  positions_.push_back(position);
}

const char* HeadingList::StoreText(std::string_view text) {
  constexpr size_t kFirstBlock = 4096;
  constexpr size_t kLargestBlock = 1 << 20;
  if (text.empty()) return "";  // there may be no block yet
  if (text.size() > blockSize_ - blockUsed_) {
    // Blocks double up to 1 MiB, so a short list stays small; a text longer
    // than a block gets a block of its own.
    size_t next = blockSize_ == 0 ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock);
    // A text longer than the doubled size sets the block size. With a 4096-byte block nearly full,
    // a 3 MiB text gets a 3 MiB block, and the block after it goes back to min(6 MiB, 1 MiB) = 1
    // MiB.
    blockSize_ = std::max(next, text.size());
    textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    Prefault(textBlocks_.back().get(), blockSize_);
    blockUsed_ = 0;
  }
  char* stored = textBlocks_.back().get() + blockUsed_;
  std::memcpy(stored, text.data(), text.size());
  blockUsed_ += text.size();
  return stored;
}

size_t HeadingList::UpperBound(DumpPosition target) const {
  // The index gets the list's size and a reader of its positions; index_ is mutable, so this const
  // lookup may change it.
  return index_.UpperBound(size(), target, [this](size_t i) { return position(i); });
}

size_t HeadingList::LowerBound(DumpPosition target) const {
  return index_.LowerBound(size(), target, [this](size_t i) { return position(i); });
}

void HeadingList::Release() {
  records_.clear();
  positions_.clear();
  index_.Clear();
  textBlocks_.clear();
  textBlocks_.shrink_to_fit();
  blockSize_ = blockUsed_ = 0;
  ascending_ = true;
}

HeadingList* HeadingLists::For(int id) {
  switch (id) {
    case 0x04: return &list04;
    case 0x05: return &list05;
    case 0x0A: return &list0A;
    default: return nullptr;
  }
}

void BuildHeadingText(std::string_view rest, std::string& text) {
  text.clear();
  bool narrow = false;  // never carries over to the next line
  size_t p = 0;
  while (p < rest.size()) {
    unsigned char c = static_cast<unsigned char>(rest[p]);
    if (IsLeadByte(c) && p + 1 < rest.size()) {
      unsigned char trail = static_cast<unsigned char>(rest[p + 1]);
      if (narrow) {
        text.push_back(static_cast<char>(FoldFullWidth(c, trail)));
      } else {
        text.append(rest.substr(p, 2));
      }
      p += 2;
    } else if (auto token = CodeTokenAt(rest, p)) {
      // Only these two codes switch folding; every other code token is left out of the text.
      if (token->code == 0x1F04) narrow = true;
      if (token->code == 0x1F05) narrow = false;
      p += kCodeTokenLength;
    } else {
      if (c != '\n') text.push_back(static_cast<char>(c));
      ++p;
    }
  }
}

ExitStatus ReadHeadingDump(LineReader& dump, int id, HeadingLists& lists) {
  HeadingList* list = lists.For(id);
  if (list == nullptr) return kBadArguments;
  std::string text;
  std::string_view line;
  while (dump.Next(line)) {
    DumpPosition position;
    if (ParseDumpPosition(line, position) != 0) continue;
    BuildHeadingText(line, text);
    list->Add(position, text);
  }
  return kSuccess;
}

std::optional<size_t> FindHeadingByWalk(const HeadingList& list,
                                        DumpPosition target, size_t& cursor) {
  const size_t n = list.size();
  if (n == 0) return std::nullopt;
  if (cursor >= n) cursor = n - 1;
  size_t c = cursor;
  // The first record fixes the direction. With positions 10, 20, 30, cursor 2 and target 20, the
  // walk goes left to 1. With target 25 it meets 20 at 1, would have to turn, and gives up.
  const bool leftwards = list.position(c) > target;
  for (;;) {
    DumpPosition p = list.position(c);
    if (p == target) {
      cursor = c;
      return c;
    }
    // Turning back would mean the target lies between two neighbours.
    if ((p > target) != leftwards) return std::nullopt;
    if (leftwards) {
      if (c == 0) return std::nullopt;
      --c;
    } else {
      if (c + 1 == n) return std::nullopt;
      ++c;
    }
  }
}

HeadingBounds BoundsOf(const HeadingList& list, DumpPosition target) {
  const size_t n = list.size();
  const size_t first = list.LowerBound(target);
  if (first == n || list.position(first) != target) return {n, n};
  // The second bisection runs only when the next record also equals the target. Positions 10, 20,
  // 20, 30 give {1, 3} for target 20, and {4, 4} for 15, whose first candidate holds 20.
  const size_t end = first + 1 < n && list.position(first + 1) == target
                         ? list.UpperBound(target)
                         : first + 1;
  return {first, end};
}

std::optional<size_t> FindHeadingIn(const HeadingList& list, DumpPosition target,
                                    HeadingBounds bounds, size_t& cursor) {
  const size_t n = list.size();
  if (n == 0 || !list.ascending()) {
    return FindHeadingByWalk(list, target, cursor);
  }
  if (cursor >= n) cursor = n - 1;
  // The walk only ever stops on a record equal to the target. In an
  // ascending list the equal records stand together: from before them the
  // walk meets the first, from behind them the last, from among them the
  // cursor's own. Bisection finds them without touching the cursor's record.
  if (bounds.first >= bounds.end || bounds.end > n) return std::nullopt;
  // With bounds {1, 3}, a cursor at 0 or 1 gives 1, a cursor at 2 stays at 2, and a cursor at 3
  // gives 2, just as the walk would.
  const size_t found = cursor <= bounds.first ? bounds.first
                       : cursor < bounds.end  ? cursor
                                              : bounds.end - 1;
  cursor = found;
  return found;
}

std::optional<size_t> FindHeading(const HeadingList& list, DumpPosition target,
                                  size_t& cursor) {
  HeadingBounds bounds;
  // An empty or unordered list leaves the bounds at their default and is walked.
  if (!list.empty() && list.ascending()) bounds = BoundsOf(list, target);
  return FindHeadingIn(list, target, bounds, cursor);
}

}  // namespace glossmill
