#include "converter/body_converter.h"

#include <algorithm>
#include <cstring>

#include "converter/full_width.h"
#include "converter/size_limit.h"

namespace glossmill {

namespace {

// The dictionary tool takes texts of about 4000 bytes: plain text is cut into
// a continuation entry before the body passes that, and a new dump line does
// not start on a body that is nearly full.
constexpr size_t kBodyLimit = 4000;
constexpr size_t kLineStartMargin = 50;
constexpr size_t kCharacterMargin = 10;
constexpr size_t kNewlineMargin = 3;

// The four characters of an indentation parameter read as a decimal
// number: leading white space, one sign, then digits up to the first other
// character; no digits give 0.
int DecimalValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  return negative ? -value : value;
}

// Whether byte `q` begins a character, given that byte `p` does. The bytes
// right before q that could be lead bytes pair up from the last byte that
// cannot be one, since a character always begins right behind such a byte.
bool StartsCharacter(const char* data, size_t p, size_t q) {
  size_t k = q;
  while (k > p && IsLeadByte(static_cast<unsigned char>(data[k - 1]))) --k;
  return (q - k) % 2 == 0;
}

}  // namespace

BodyConverter::BodyConverter(OutputFile& headingFile, OutputFile& bodyFile,
                             bool useKeyHeadings, EntryTable& entries, int& keywordCount,
                             bool copyRuns)
    : bodyFile_(bodyFile), headingFile_(headingFile),
      useKeyHeadings_(useKeyHeadings), entries_(entries),
      keywordCount_(keywordCount), copyRuns_(copyRuns) {
  body_.reserve(2 * kBodyLimit);
  heading_.reserve(256);
}

void BodyConverter::End() {
  if (entryOpen_) Finish(FinishKind::kEnd);
}

void BodyConverter::EndBefore(DumpPosition position) {
  linePosition_ = position;
  if (entryOpen_ && body_.size() + kLineStartMargin > kBodyLimit) Cut();
  End();
}

void BodyConverter::ReadLine(std::string_view line) {
  if (ParseDumpPosition(line, linePosition_) != 0) return;
  headingMode_ = false;
  if (entryOpen_ && body_.size() + kLineStartMargin > kBodyLimit) Cut();
  const std::string_view rest = line;
  size_t p = 0;
  while (p < rest.size()) {
    if (copyRuns_ && entryOpen_ && !narrow_) {
      size_t after = AppendRun(rest, p);
      if (after != p) {
        p = after;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(rest[p]);
    if (c == '<') {
      if (auto token = CodeTokenAt(rest, p)) {
        p += kCodeTokenLength;
        ActOnCode(*token, rest, p);
        continue;
      }
    }
    // (No line feed comes here: the line reader ends lines at it.)
    if (IsLeadByte(c)) {
      // A lead byte with nothing behind it is no character; it is dropped so
      // that it cannot swallow the column separator behind the text.
      if (p + 1 < rest.size()) AppendCharacter(rest.substr(p, 2));
      p += 2;
      continue;
    }
    AppendCharacter(rest.substr(p, 1));
    ++p;
  }
}

void BodyConverter::AppendCharacter(std::string_view character) {
  if (!entryOpen_) return;
  std::string& target = headingMode_ ? heading_ : body_;
  if (!headingMode_ && body_.size() + kCharacterMargin > kBodyLimit) Cut();
  if (character.size() == 2 && narrow_) {
    char folded = static_cast<char>(FoldFullWidth(
        static_cast<unsigned char>(character[0]),
        static_cast<unsigned char>(character[1])));
    target.push_back(folded);
    // A double quote in a body is written twice, as the dictionary tool
    // expects.
    if (folded == '"' && !headingMode_) target.push_back(folded);
    return;
  }
  target.append(character);
}

// Appends the characters from `p` on that need nothing but copying, up to a
// code token, a broken character at the line end or the point where the body
// must be cut; returns where it stopped. The same as appending them one by
// one, but the token is found with memchr and the bytes copied at once. The
// search never looks past the point where the body fills up: a line of many
// megabytes is copied piece by piece, and each piece must cost only its own
// bytes, not those of the rest of the line.
size_t BodyConverter::AppendRun(std::string_view rest, size_t p) {
  const char* data = rest.data();
  const size_t n = rest.size();
  size_t stop = n;  // no character of the run may start here or behind
  if (!headingMode_) {
    // A character may be appended while the body holds no more than this.
    const size_t fill = kBodyLimit - kCharacterMargin;
    const size_t base = body_.size();
    if (base > fill) return p;
    const size_t limit = p + (fill - base) + 1;
    if (limit < n) stop = limit;
  }
  size_t end = stop;
  for (size_t from = p; from < stop;) {
    const void* found = std::memchr(data + from, '<', stop - from);
    if (found == nullptr) break;
    const size_t q = static_cast<size_t>(static_cast<const char*>(found) - data);
    if (StartsCharacter(data, p, q)) {
      end = q;
      break;
    }
    from = q + 1;  // the trail byte of a character: the run goes on
  }
  searched_ += (end < stop ? end + 1 : stop) - p;
  if (end == n) {
    if (end > p && IsLeadByte(static_cast<unsigned char>(data[n - 1])) &&
        StartsCharacter(data, p, n - 1)) {
      end = n - 1;  // a lead byte with nothing behind it
    }
  } else if (end == stop && !StartsCharacter(data, p, stop)) {
    ++end;  // the body's last character is a two-byte one: take it whole
  }
  (headingMode_ ? heading_ : body_).append(data + p, end - p);
  return end;
}

void BodyConverter::ActOnCode(const CodeToken& token, std::string_view rest,
                              size_t& p) {
  switch (token.code) {
    case 0x1F02:  // begin and end of text
    case 0x1F03:
    case 0x1F42:  // begin reference: the target follows its end
      return;
    case 0x1F04:
      narrow_ = true;
      return;
    case 0x1F05:
      narrow_ = false;
      return;
    case 0x1F06:
      SetStyle(subscript_);
      return;
    case 0x1F07:
      ClearStyle(subscript_);
      return;
    case 0x1F0E:
      SetStyle(superscript_);
      return;
    case 0x1F0F:
      ClearStyle(superscript_);
      return;
    case 0x1FE0:  // begin decoration: shown as italic whatever its kind
      if (CodeTokenAt(rest, p)) p += kCodeTokenLength;
      SetStyle(italic_);
      return;
    case 0x1FE1:
      ClearStyle(italic_);
      return;
    case 0x1F09:  // indent by the parameter, a decimal number
      if (auto parameter = CodeTokenAt(rest, p)) {
        p += kCodeTokenLength;
        int blanks = DecimalValue(parameter->digits);
        if (blanks > 0 && entryOpen_) {
          // Twelve bytes of dump make up to 9999 blanks: a text that grows
          // past any sensible size this way is refused.
          if (body_.size() > kLongestText) throw SizeLimitExceeded();
          body_.append(static_cast<size_t>(blanks), ' ');
        }
      }
      return;
    case 0x1F0A:
      if (body_.size() + kNewlineMargin < kBodyLimit) AppendToBody("<N>");
      return;
    case 0x1F41:
      StartEntry(rest, p);
      return;
    case 0x1F61:
      headingMode_ = false;
      return;
    case 0x1F62: {  // end reference: "[block:offset]" of the target follows
      std::string_view tail = rest.substr(p);
      DumpPosition target;
      if (ParseDumpPosition(tail, target) == 0) {
        p = rest.size() - tail.size();
        if (entryOpen_) entries_.AddLink(target);
      }
      return;
    }
    default:  // kept as it stood, for the user to see
      Append("<");
      Append(token.digits);
      Append(">");
      return;
  }
}

void BodyConverter::StartEntry(std::string_view rest, size_t& p) {
  ++keywordCount_;
  if (entryOpen_) Finish(FinishKind::kKeyword);
  if (CodeTokenAt(rest, p)) p += kCodeTokenLength;  // the keyword's parameter
  body_.clear();
  heading_.clear();
  headingMode_ = true;
  entryOpen_ = true;
  entries_.AddEntry(EntryKind::kHead, linePosition_);
}

void BodyConverter::Finish(FinishKind kind) {
  for (Style* style : {&italic_, &superscript_, &subscript_}) {
    if (!style->set) continue;
    switch (kind) {
      case FinishKind::kCut:
        // An opening tag with nothing behind it is dropped rather than closed.
        if (std::string_view(body_).ends_with(style->open)) {
          body_.resize(body_.size() - style->open.size());
        } else {
          body_.append(style->close);
        }
        break;
      case FinishKind::kKeyword:
        body_.append(style->close);
        style->set = false;
        break;
      case FinishKind::kEnd:
        body_.append(style->close);
        break;
    }
  }
  if (!useKeyHeadings_) {
    headingFile_.Write(heading_);
    headingFile_.Write("\r\n");
  }
  bodyFile_.Write(body_);
  bodyFile_.Write("\r\n");
}

void BodyConverter::Cut() {
  Finish(FinishKind::kCut);
  body_.clear();
  // The continuation goes on in the styles the text was in.
  for (Style* style : {&subscript_, &superscript_, &italic_}) {
    if (style->set) body_.append(style->open);
  }
  entries_.AddEntry(EntryKind::kContinuation, linePosition_);
}

}  // namespace glossmill
