// Lookups in a long ';'-list. AppendUnique scans its list from the start,
// which is what short lists want; an entry given thousands of keys would make
// every addition scan thousands of elements. A long list therefore gets an
// index of its element starts, hashed by the text from each start up to the
// next ';' byte, that answers exactly what the scan would answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace glossmill {

class LongListIndex {
 public:
  // Whether AppendUnique(item, list) would find the item in `list`, whose
  // every byte the index has seen. Only for items without a ';' byte.
  bool Contains(const std::string& list, std::string_view item) const;

  // Takes in the bytes appended to `list` since the last call.
  void Update(const std::string& list);

 private:
  // Element starts by the hash of their text up to the next ';' byte.
  std::unordered_multimap<uint64_t, size_t> starts_;
  size_t scanned_ = 0;      // bytes of the list seen so far
  bool startNext_ = true;   // the byte at scanned_ starts an element
  bool trailNext_ = false;  // the byte at scanned_ is the trail of a lead byte
};

}  // namespace glossmill
