// Turns the text of one EPWING area (body text, headings, menu, ...) into
// dump lines as glossmill reads them, fed page by page so that a book of
// hundreds of megabytes never sits in memory whole.
//
// EPWING text is a run of two-byte units:
// - a JIS X 0208 character, both bytes 0x21-0x7E, becomes its two CP932
//   bytes;
// - a control code, 0x1F and one byte xx, becomes the token "<1Fxx>", its
//   parameters one "<XXXX>" token per two bytes ("<1F41><0100>"), except the
//   target of a reference end, 1F62, whose six BCD bytes become the position
//   "[block:offset]" that glossmill reads there ("<1F62>[00000002:005E]");
// - a run of zero units is padding: nothing is written for it;
// - any other unit, an external character (gaiji) such as A121 above all,
//   becomes the token of its code, "<A121>": glossmill copies tokens it has
//   no action for into the body text and drops them from headings, so a
//   gaiji stays visible as its code instead of turning into a wrong
//   character, and nothing of the book is lost.
//
// Where lines break matters to glossmill: an entry is found by the position
// of the line that holds its 1F41, a heading by the exact position of its
// line. So a line ends after 1F02 (begin of text), 1F03 (end of text) and
// 1F0A (newline), before a 1F41 that follows text on its line, and at
// padding; the index positions of EPWING books point right behind such
// codes. Inside a keyword (1F41 to 1F61) a line does not break, since the
// heading ends with its line. A line that grows past kLongLine bytes
// without any of them breaks before its next unit (inside a keyword only
// past kLongestLine), well within glossmill's line buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bookdump {

// Something in the text that could not be written as it stands; the dump
// goes on behind it.
struct TextProblem {
  uint64_t at = 0;  // byte offset in the area
  std::string what;
};

class TextDumper {
 public:
  static constexpr size_t kLongLine = 2000;
  static constexpr size_t kLongestLine = 32000;

  // `firstPage` is the area's first page: it turns byte offsets into the
  // blocks of the line positions.
  explicit TextDumper(uint32_t firstPage) : firstPage_(firstPage) {}

  // The lines written so far, each ending in CR LF (the last one only after
  // Finish). The caller writes them out and empties them with ClearOutput
  // whenever it likes.
  const std::string& output() const { return out_; }
  void ClearOutput() {
    flushed_ += out_.size();
    out_.clear();
  }

  // Takes the next bytes of the area, in order, in pieces of any size. A
  // unit or control code cut by the end of a piece waits for the next one.
  void Feed(std::span<const uint8_t> bytes);

  // Ends the area: writes what is left and ends the last line. A control
  // code whose parameters the area cuts off is written as the tokens of the
  // bytes there are, and a lone last byte as "<XX>"; each is reported.
  void Finish();

  const std::vector<TextProblem>& problems() const { return problems_; }

 private:
  // Writes the units of pending_ that are complete; with `final`, all.
  void Drain(bool final);
  // Writes one unit at pending_[p], returning its length in bytes, or 0
  // when it needs bytes that have not come yet.
  size_t WriteUnit(size_t p, bool final);
  // Opens a line for the unit at pending_[p] unless one is open and short
  // enough to take it.
  void OpenLine(size_t p);
  void EndLine();

  uint32_t firstPage_;
  std::string out_;
  uint64_t flushed_ = 0;  // bytes of output cleared so far
  std::vector<uint8_t> pending_;
  uint64_t consumed_ = 0;  // area offset of pending_[0]
  bool lineOpen_ = false;
  bool lineHasText_ = false;
  bool inKeyword_ = false;
  uint64_t lineStart_ = 0;  // output offset of the open line, flushed bytes included
  std::vector<TextProblem> problems_;
};

}  // namespace bookdump
