#include "converter/index/long_list.h"

#include <functional>

#include "converter/dump_line.h"

namespace glossmill {

namespace {

uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

// The text from `start` up to the next ';' byte or the end of the list.
std::string_view ElementText(const std::string& list, size_t start) {
  size_t end = list.find(';', start);
  if (end == std::string::npos) end = list.size();
  return std::string_view(list).substr(start, end - start);
}

}  // namespace

// The scan of AppendUnique compares at the first byte and right behind every
// ';' it meets outside a two-byte character; a match needs the item's bytes
// there followed by ';' or the end. For an item without ';' that is exactly
// "the text from that start up to the next ';' byte equals the item".
bool LongListIndex::Contains(const std::string& list, std::string_view item) const {
  // A list that ends in ';' has an empty element behind it.
  if (item.empty() && !list.empty() && startNext_ && scanned_ == list.size()) {
    return true;
  }
  auto [first, last] = starts_.equal_range(HashOf(item));
  for (auto it = first; it != last; ++it) {
    if (ElementText(list, it->second) == item) return true;
  }
  return false;
}

void LongListIndex::Update(const std::string& list) {
  // The text of a start is final once it is recorded: every later addition
  // begins with ';', which ends the text of any start before it.
  for (; scanned_ < list.size(); ++scanned_) {
    if (startNext_) starts_.emplace(HashOf(ElementText(list, scanned_)), scanned_);
    unsigned char c = static_cast<unsigned char>(list[scanned_]);
    if (trailNext_) {
      trailNext_ = false;
      startNext_ = false;
    } else if (IsLeadByte(c)) {
      trailNext_ = true;
      startNext_ = false;
    } else {
      startNext_ = c == ';';
    }
  }
}

}  // namespace glossmill
