// Heading dumps (subfile ids 0x04, 0x05, 0x0A): one heading per line, each
// opened by the dump position that the index dumps use to point at it. The
// lists are read before their partner index dump and released after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/chunked_table.h"
#include "converter/dump_line.h"
#include "converter/exit_status.h"
#include "converter/position_index.h"
#include "converter/line_reader.h"

namespace glossmill {

class HeadingList {
 public:
  // Appends a heading. Positions normally ascend along the dump; the list
  // remembers whether they did, so that lookups may use a binary search.
  // Throws std::bad_alloc when memory runs out.
  void Add(DumpPosition position, std::string_view text);
  // Frees every heading.
  void Release();

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  DumpPosition position(size_t i) const { return positions_[i]; }
  std::string_view text(size_t i) const {
    return std::string_view(records_[i].text, records_[i].textLength);
  }
  bool ascending() const { return ascending_; }
  // Bisection in an ascending list: the first record after, or not before,
  // the target (size() when there is none).
  size_t UpperBound(DumpPosition target) const;
  size_t LowerBound(DumpPosition target) const;

 private:
  // A heading record is its position and its text; the positions stand
  // apart, densely, since lookups read many positions and one text.
  struct HeadingText {
    const char* text;  // in one of the text blocks
    uint32_t textLength;
  };
  const char* StoreText(std::string_view text);

  ChunkedTable<DumpPosition> positions_;
  ChunkedTable<HeadingText> records_;
  // The texts, packed into large blocks that are never moved.
  std::vector<std::unique_ptr<char[]>> textBlocks_;
  size_t blockSize_ = 0;
  size_t blockUsed_ = 0;
  bool ascending_ = true;
  mutable PositionIndex index_;
};

// The three lists, one per heading dump id.
struct HeadingLists {
  HeadingList list04, list05, list0A;
  // The list of a heading dump id, or null for any other id.
  HeadingList* For(int id);
};

// Reads the rest of a heading dump (its first line already consumed) into
// the list of `id`. Returns kSuccess, or kBadArguments for an id that has
// no list. Throws std::bad_alloc when memory runs out.
ExitStatus ReadHeadingDump(LineReader& dump, int id, HeadingLists& lists);

// The heading text of one dump line (the part behind its position): control
// codes dropped, full-width characters between <1F04> and <1F05> folded to
// one byte. Exposed for tests.
void BuildHeadingText(std::string_view rest, std::string& text);

// Where the records at exactly `target` stand in an ascending list: from
// `first` up to `end`, or first == end == size() when there is none. Reads
// the list only, so another thread may look bounds up for FindHeadingIn.
struct HeadingBounds {
  size_t first = SIZE_MAX;
  size_t end = SIZE_MAX;
};
HeadingBounds BoundsOf(const HeadingList& list, DumpPosition target);

// Finds the record at exactly `target`, walking from `cursor` one record at
// a time towards it (in a list whose positions ascend, a binary search finds
// the same record). On success the cursor moves to the record found. The walk
// ends without a result when it runs past either end or when the target lies
// between two neighbours; the cursor then stays where the walk began. A
// cursor past the end of the list (left from a longer list) is first moved
// to its last record. The list must not be empty.
std::optional<size_t> FindHeading(const HeadingList& list, DumpPosition target,
                                  size_t& cursor);

// FindHeading with the bounds of the target already looked up (BoundsOf;
// ignored unless the list ascends).
std::optional<size_t> FindHeadingIn(const HeadingList& list, DumpPosition target,
                                    HeadingBounds bounds, size_t& cursor);

// The same search done one record at a time, whatever the order of the list.
std::optional<size_t> FindHeadingByWalk(const HeadingList& list,
                                        DumpPosition target, size_t& cursor);

}  // namespace glossmill
