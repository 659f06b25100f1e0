// The sizes past which the converter refuses what it reads. No real dump
// comes near them; they keep damaged or hostile input from growing a line
// or a text without end. A refusal is thrown as SizeLimitExceeded and ends
// the run the way a lack of memory does (status 5, "memory allocation
// error"), which is how users of the tool know it.
#pragma once

#include <cstddef>
#include <exception>

namespace glossmill {

// The longest dump line, and the longest heading or body text of an entry
// (only indentation can make a text much longer than its dump line).
inline constexpr size_t kLongestLine = size_t{256} << 20;
inline constexpr size_t kLongestText = size_t{64} << 20;
class SizeLimitExceeded : public std::exception {
 public:
  const char* what() const noexcept override { return "size limit exceeded"; }
};

}  // namespace glossmill
