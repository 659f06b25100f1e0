/*
 * Turns area bytes into dump lines as a stream: Feed appends each piece to pending_ and Drain
 * hands complete units to WriteUnit, stopping at the first unit whose bytes have not all come. The
 * bytes taken are then erased from pending_ and added to consumed_, so consumed_ + p is always the
 * area offset of pending_[p]. OpenLine opens each line with its position and EndLine ends it with
 * CR LF, and both rely on lineOpen_. Finish drains with `final`, so nothing waits any longer, and
 * then ends the last line.
 */
#include "bookdump/text_dump.h"

#include <cstdio>

#include "bookdump/index_table.h"
#include "bookdump/text_line.h"

namespace bookdump {
namespace {

constexpr uint8_t kControlLead = 0x1F;
constexpr uint8_t kBeginText = 0x02;
constexpr uint8_t kEndText = 0x03;
constexpr uint8_t kNewline = 0x0A;
constexpr uint8_t kBeginKeyword = 0x41;
constexpr uint8_t kEndKeyword = 0x61;
constexpr uint8_t kEndReference = 0x62;

std::string Hex2(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
  return text;
}

// Tokens for `bytes`, two to a token, a lone last byte as "<XX>".
void AppendTokens(const uint8_t* bytes, size_t length, std::string& out) {
  size_t i = 0;
  // Bytes 1F 41 01 give "<1F41>" for the pair, then "<01>" for the lone last byte.
  for (; i + 1 < length; i += 2) AppendToken(static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]), out);
  if (i < length) AppendLoneByte(bytes[i], out);
}

}  // namespace

void TextDumper::Feed(std::span<const uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  Drain(false);
}

void TextDumper::Finish() {
  Drain(true);
  EndLine();
}

void TextDumper::Drain(bool final) {
  size_t p = 0;
  while (p < pending_.size()) {
    const size_t length = WriteUnit(p, final);
    if (length == 0) break;
    p += length;
  }
  // Only the bytes that were written go; a cut unit stays at the front of pending_ for the next
  // Feed.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(p));
  consumed_ += p;
}

size_t TextDumper::WriteUnit(size_t p, bool final) {
  const uint8_t* unit = pending_.data() + p;
  const size_t available = pending_.size() - p;
  // Exactly one byte is left. That can only end the area, so it waits unless `final`. A lone zero
  // byte counts as padding and writes nothing.
  if (available < 2) {
    if (!final) return 0;
    if (unit[0] != 0) {
      OpenLine(p);
      AppendTokens(unit, 1, out_);
      problems_.push_back({consumed_ + p, "the area ends in the middle of a character"});
    }
    return 1;
  }
  const uint8_t first = unit[0];
  const uint8_t second = unit[1];

  if (first == 0 && second == 0) {
    EndLine();
    return 2;
  }

  if (first != kControlLead) {
    OpenLine(p);
    if (IsJisByte(first) && IsJisByte(second)) {
      const uint16_t sjis = JisToShiftJis(static_cast<uint16_t>((first << 8) | second));
      const char bytes[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
      out_.append(bytes, 2);
    } else {
      AppendToken(static_cast<uint16_t>((first << 8) | second), out_);
    }
    lineHasText_ = true;
    return 2;
  }

  // A control code: its parameters must all have come.
  if (available < kLongestControlCode && !final) return 0;
  // With no third byte, 0xFF gives 1F42 no parameter and 1F45 two.
  const uint8_t next = available > 2 ? unit[2] : 0xFF;
  const size_t length = 2 + ControlCodeParameterBytes(second, next);
  if (available < length) {
    OpenLine(p);
    AppendTokens(unit, available, out_);
    problems_.push_back({consumed_ + p, "the area ends before the parameters of control code 1F" +
                                             Hex2(second)});
    return available;
  }

  // A keyword starts its own line, since its entry is found by the position of the line holding
  // the 1F41.
  if (second == kBeginKeyword && lineHasText_) EndLine();
  OpenLine(p);
  AppendToken(static_cast<uint16_t>((first << 8) | second), out_);
  uint32_t page = 0;
  uint32_t offset = 0;
  // The six parameter bytes hold four bytes of BCD page and two of BCD offset: 00 00 00 02 00 94
  // gives page 2, offset 94, written "[00000002:005E]".
  if (second == kEndReference && DecodeBcd({unit + 2, 4}, page) && DecodeBcd({unit + 6, 2}, offset)) {
    AppendPosition(page, offset, out_);
  } else {
    if (second == kEndReference) {
      problems_.push_back({consumed_ + p, "the target of a reference is no decimal position"});
    }
    AppendTokens(unit + 2, length - 2, out_);
  }

  if (second == kBeginKeyword) inKeyword_ = true;
  if (second == kEndKeyword) inKeyword_ = false;
  if (second == kBeginText || second == kEndText || (second == kNewline && !inKeyword_)) EndLine();
  return length;
}

void TextDumper::OpenLine(size_t p) {
  if (lineOpen_) {
    // Counting flushed_ keeps the length right after the caller has cleared out_ in the middle of
    // a line.
    const uint64_t length = flushed_ + out_.size() - lineStart_;
    // An open line of 1999 bytes still takes the unit; at 2000 it ends, and inside a keyword only
    // at 32000.
    if (length < kLongLine || (inKeyword_ && length < kLongestLine)) return;
    EndLine();
  }
  lineStart_ = flushed_ + out_.size();
  // Block firstPage_ and the area offset: AppendPosition folds every 0x800 bytes into the next
  // block.
  AppendPosition(firstPage_, consumed_ + p, out_);
  lineOpen_ = true;
  lineHasText_ = false;
}

void TextDumper::EndLine() {
  if (!lineOpen_) return;
  out_ += "\r\n";
  lineOpen_ = false;
}

}  // namespace bookdump
