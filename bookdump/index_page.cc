/*
 * Writes one index page as dump lines. DumpIndexPage checks the page's size and writes the block
 * and id lines. A PageReader then walks the entries from offset 4. It picks the upper, leaf or
 * grouped layout by the bits of the page id, and for grouped pages the word or keyword layout by
 * the area's GroupStyle. The reader advances its offset only after an entry is written whole. On a
 * failure, that offset therefore names the faulty entry, and the entry's partial line is cut off.
 */
#include "bookdump/index_page.h"

#include <cstdio>

#include "bookdump/index_table.h"
#include "bookdump/text_line.h"

namespace bookdump {
namespace {

constexpr uint8_t kLeafPage = 0x80;
constexpr uint8_t kGroupedPage = 0x10;
constexpr size_t kFirstEntry = 4;
constexpr size_t kPositionSize = 6;

constexpr uint8_t kSingleEntry = 0x00;
constexpr uint8_t kGroupStart = 0x80;
constexpr uint8_t kGroupMember = 0xC0;

uint32_t BigEndian(const uint8_t* p, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

void AppendHex(uint32_t value, int digits, std::string& out) {
  char text[12];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  out += text;
}

void AppendPagePosition(const uint8_t* p, std::string& out) {
  AppendPosition(BigEndian(p, 4), BigEndian(p + 4, 2), out);
}

// The key and its length in brackets: "さくら[06]".
void AppendKey(const uint8_t* key, size_t length, std::string& out) {
  size_t end = length;
  while (end > 0 && key[end - 1] == 0) --end;
  size_t i = 0;
  for (; i + 1 < end; i += 2) {
    const uint16_t unit = static_cast<uint16_t>((key[i] << 8) | key[i + 1]);
    // A pair with no Shift-JIS form (JisToShiftJis gives 0) is written as a token instead.
    const uint16_t sjis = JisToShiftJis(unit);
    if (sjis != 0) {
      out += static_cast<char>(sjis >> 8);
      out += static_cast<char>(sjis & 0xFF);
    } else {
      AppendToken(unit, out);
    }
  }
  if (i < end) AppendLoneByte(key[i], out);
  out += '[';
  AppendHex(static_cast<uint32_t>(length), 2, out);
  out += ']';
}

// Reads the entries of one page; `at` is the offset of the entry being read,
// for the caller's message when false comes back.
class PageReader {
 public:
  PageReader(std::span<const uint8_t> page, GroupStyle style, std::string& out)
      : page_(page), style_(style), out_(out) {}

  bool ReadAll(std::string& error) {
    const uint8_t id = page_[0];
    const size_t fixedLength = page_[1];
    const size_t count = BigEndian(page_.data() + 2, 2);
    for (size_t n = 0; n < count; ++n) {
      // A faulty entry leaves no half line behind.
      const size_t lineStart = out_.size();
      bool ok;
      // Bit 0x80 of the page id marks a leaf page, and on leaf pages bit 0x10 marks grouped
      // entries. The id is read once, so every entry of a page is read with the same layout.
      if (!(id & kLeafPage)) {
        ok = UpperEntry(fixedLength);
      } else if (!(id & kGroupedPage)) {
        ok = LeafEntry(fixedLength);
      } else {
        ok = GroupedEntry(error);
      }
      if (!ok) {
        out_.resize(lineStart);
        // DumpIndexPage clears `error` before calling this, so an empty error here means a Fits
        // check failed rather than an unknown group mark.
        if (error.empty()) error = "runs past the end of the page";
        error = "entry " + std::to_string(n) + " at offset " + std::to_string(at_) + " " + error;
        return false;
      }
    }
    return true;
  }

 private:
  bool Fits(size_t bytes) const { return at_ + bytes <= page_.size(); }
  const uint8_t* At(size_t offset) const { return page_.data() + at_ + offset; }
  void EndLine() { out_ += "\r\n"; }

  bool UpperEntry(size_t keyLength) {
    if (!Fits(keyLength + 4)) return false;
    AppendKey(At(0), keyLength, out_);
    out_ += "\t[";
    AppendHex(BigEndian(At(keyLength), 4), 8, out_);
    out_ += ']';
    EndLine();
    at_ += keyLength + 4;
    return true;
  }

  // Key, TAB, text position, heading position, the key starting at `skip`
  // with `keyLength` bytes.
  bool KeyedEntry(size_t skip, size_t keyLength) {
    // With no skip and a key length of 6, an entry takes 6 + 12 = 18 bytes: the key, then two
    // six-byte positions.
    if (!Fits(skip + keyLength + 2 * kPositionSize)) return false;
    AppendKey(At(skip), keyLength, out_);
    out_ += '\t';
    AppendPagePosition(At(skip + keyLength), out_);
    AppendPagePosition(At(skip + keyLength + kPositionSize), out_);
    EndLine();
    at_ += skip + keyLength + 2 * kPositionSize;
    return true;
  }

  bool LeafEntry(size_t fixedLength) {
    if (fixedLength != 0) return KeyedEntry(0, fixedLength);
    if (!Fits(1)) return false;
    // With no fixed length, the first byte gives the key's length, so a length byte of 6 makes an
    // entry of 1 + 6 + 12 = 19 bytes.
    return KeyedEntry(1, *At(0));
  }

  bool GroupedEntry(std::string& error) {
    if (!Fits(2)) return false;
    const uint8_t group = *At(0);
    const size_t keyLength = *At(1);
    switch (group) {
      case kSingleEntry:
        out_ += "00:";
        return KeyedEntry(2, keyLength);
      case kGroupStart:
        out_ += "80:";
        return style_ == GroupStyle::kWord ? WordGroupStart(keyLength) : KeywordGroupStart(keyLength);
      case kGroupMember:
        out_ += "C0:";
        if (style_ == GroupStyle::kWord) return KeyedEntry(2, keyLength);
        // The position starts at byte 1, so the byte read above as keyLength is not used as a
        // length here; the entry is 7 bytes in all.
        if (!Fits(1 + kPositionSize)) return false;
        AppendPagePosition(At(1), out_);
        EndLine();
        at_ += 1 + kPositionSize;
        return true;
      default:
        char text[64];
        std::snprintf(text, sizeof text, "has the unknown group mark %02X", group);
        error = text;
        return false;
    }
  }

  bool WordGroupStart(size_t keyLength) {
    if (!Fits(4 + keyLength)) return false;
    AppendKey(At(4), keyLength, out_);
    out_ += '[';
    // In word style, bytes 2-3 are written as four hex digits, and the key follows from byte 4.
    AppendHex(BigEndian(At(2), 2), 4, out_);
    out_ += ']';
    EndLine();
    at_ += 4 + keyLength;
    return true;
  }

  bool KeywordGroupStart(size_t keyLength) {
    if (!Fits(6 + keyLength + kPositionSize)) return false;
    AppendKey(At(6), keyLength, out_);
    out_ += '[';
    // In keyword style, bytes 2-5 are written as eight hex digits, the key comes from byte 6, and
    // the group's heading position follows the key.
    AppendHex(BigEndian(At(2), 4), 8, out_);
    out_ += ']';
    AppendPagePosition(At(6 + keyLength), out_);
    EndLine();
    at_ += 6 + keyLength + kPositionSize;
    return true;
  }

  std::span<const uint8_t> page_;
  GroupStyle style_;
  std::string& out_;
  size_t at_ = kFirstEntry;
};

}  // namespace

GroupStyle GroupStyleOf(uint8_t id) {
  // Only the high nibble counts: 0x81 gives keyword style, while 0x90 and 0xA1 give word style.
  return (id & 0xF0) == 0x80 ? GroupStyle::kKeyword : GroupStyle::kWord;
}

bool DumpIndexPage(std::span<const uint8_t> page, uint32_t pageNumber, GroupStyle style,
                   std::string& out, std::string& error) {
  if (page.size() != kPageSize) {
    error = "an index page of " + std::to_string(page.size()) + " bytes";
    return false;
  }
  out += "block#=";
  AppendHex(pageNumber, 8, out);
  out += "\r\nID=";
  AppendHex(page[0], 2, out);
  out += "\r\n";
  error.clear();
  PageReader reader(page, style, out);
  const bool ok = reader.ReadAll(error);
  out += "\r\n";
  return ok;
}

}  // namespace bookdump
