#include "converter/body_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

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

enum class FinishKind { kCut, kKeyword, kEnd };

struct Style {
  bool set = false;
  std::string_view open;
  std::string_view close;
};

class BodyConverter {
 public:
  BodyConverter(OutputFile& headingFile, OutputFile& bodyFile, bool useKeyHeadings,
                EntryTable& entries, int& keywordCount, BodyOptions options)
      : bodyFile_(bodyFile), headingFile_(headingFile),
        useKeyHeadings_(useKeyHeadings), entries_(entries),
        keywordCount_(keywordCount), copyRuns_(options.copyRuns) {
    body_.reserve(2 * kBodyLimit);
    heading_.reserve(256);
  }

  void ReadLine(std::string_view line);
  // The bytes that the search for code tokens in runs of plain text has
  // looked at so far.
  size_t searched() const { return searched_; }
  void End() {
    if (entryOpen_) Finish(FinishKind::kEnd);
  }
  // Ends the dump right before a line at `position` that opens with <1F41>:
  // what that line would do to the entries before it (a cut at its start,
  // the end of the open entry) is done, the rest is left to whoever
  // converts the dump from that line on.
  void EndBefore(DumpPosition position) {
    linePosition_ = position;
    if (entryOpen_ && body_.size() + kLineStartMargin > kBodyLimit) Cut();
    End();
  }
  // Whether a keyword line would find state that it does not reset: narrow
  // text left open, or styles opened before the dump's first entry.
  bool CarriesOver() const {
    return narrow_ || (!entryOpen_ && (italic_.set || superscript_.set || subscript_.set));
  }

 private:
  void ActOnCode(const CodeToken& token, std::string_view rest, size_t& p);
  void StartEntry(std::string_view rest, size_t& p);
  void Finish(FinishKind kind);
  void Cut();
  void AppendCharacter(std::string_view character);
  size_t AppendRun(std::string_view rest, size_t p);

  // Where markup goes: the heading while the heading is being read.
  void Append(std::string_view text) {
    if (!entryOpen_) return;
    (headingMode_ ? heading_ : body_).append(text);
  }
  void AppendToBody(std::string_view text) {
    if (entryOpen_) body_.append(text);
  }
  void SetStyle(Style& style) {
    if (style.set) return;
    style.set = true;
    Append(style.open);
  }
  void ClearStyle(Style& style) {
    if (!style.set) return;
    style.set = false;
    Append(style.close);
  }

  OutputFile& bodyFile_;
  OutputFile& headingFile_;
  const bool useKeyHeadings_;
  EntryTable& entries_;
  int& keywordCount_;
  const bool copyRuns_;

  std::string heading_;
  std::string body_;
  // An entry of this dump is being collected: a <1F41> has been met. Until
  // then there is nothing to write, cut or attach references to.
  bool entryOpen_ = false;
  bool headingMode_ = false;
  bool narrow_ = false;
  Style italic_{false, "<I>", "</I>"};
  Style superscript_{false, "<U>", "</U>"};
  Style subscript_{false, "<S>", "</S>"};
  DumpPosition linePosition_;
  size_t searched_ = 0;
};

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

// Where a dump may be cut in two for converting the halves side by side: a
// line whose first code, right behind its position, is <1F41>. Every entry
// ends there, so the text behind it is converted the same whatever came
// before, but for what the keyword does not reset (BodyConverter::
// CarriesOver), which the caller checks.
struct SplitLine {
  int64_t offset;
  DumpPosition position;
};

// The first such line at or after byte `from` of `fd`, looked for in the
// next few megabytes.
std::optional<SplitLine> FindSplitLine(int fd, int64_t from) {
  constexpr size_t kWindow = 64 << 10;
  constexpr size_t kLookedAt = 4 << 20;
  constexpr size_t kLineStart = 128;  // more than a position and the code
  std::string window(kWindow, '\0');
  for (int64_t at = from; at < from + static_cast<int64_t>(kLookedAt);
       at += kWindow - kLineStart) {
    ssize_t n = ::pread(fd, window.data(), kWindow, at);
    if (n <= 0) return std::nullopt;
    const std::string_view bytes(window.data(), static_cast<size_t>(n));
    // Line starts lie behind a line feed; the first one of the window is
    // not known to be one.
    for (size_t feed = bytes.find('\n'); feed != std::string_view::npos;
         feed = bytes.find('\n', feed + 1)) {
      const size_t start = feed + 1;
      if (start + kLineStart > bytes.size() && static_cast<size_t>(n) == kWindow) break;
      std::string_view line = bytes.substr(start);
      const size_t end = line.find('\n');
      if (end != std::string_view::npos) {
        line = line.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
      } else if (static_cast<size_t>(n) == kWindow) {
        line = line.substr(0, kLineStart);  // enough of a long line
      }
      DumpPosition position;
      if (ParseDumpPosition(line, position) != 0) continue;
      auto token = CodeTokenAt(line, 0);
      if (token && token->code == 0x1F41) {
        return SplitLine{at + static_cast<int64_t>(start), position};
      }
    }
    if (static_cast<size_t>(n) < kWindow) return std::nullopt;
  }
  return std::nullopt;
}

// The second half of a body dump, converted on a thread of its own into a
// table of its own and into two files without names, which are added to the
// temporary files once the first half is through.
class SecondHalf {
 public:
  SecondHalf(bool useKeyHeadings, BodyOptions options)
      : headings_(kBuffer, /*writeBehind=*/true),
        bodies_(kBuffer, /*writeBehind=*/true),
        converter_(headings_, bodies_, useKeyHeadings, entries_, keywords_, options) {}
  ~SecondHalf() { Stop(); }

  // Starts converting the lines of `fd` from byte `from` on. False when no
  // files or no thread can be had: the caller then converts them itself.
  bool Start(int fd, int64_t from, const std::string& folder) {
    if (!headings_.CreateUnnamed(folder) || !bodies_.CreateUnnamed(folder)) return false;
    try {
      lines_ = std::make_unique<LineReader>(fd, kBuffer, /*readAhead=*/true, from);
      thread_ = std::thread(&SecondHalf::Run, this);
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Abandons the half: whatever it made is thrown away.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Waits for the half, then adds what it made to the first half's: its
  // entries to `entries`, its keywords to `keywordCount`, its lines to the
  // two files. Returns false when a file could not be written or read.
  // Rethrows what converting the half threw, after adding what it wrote.
  bool JoinTo(EntryTable& entries, int& keywordCount, OutputFile& headingFile,
              OutputFile& bodyFile, LineReader& dump, size_t& searched) {
    thread_.join();
    const bool written = headings_.Flush() && bodies_.Flush();
    if (!headingFile.Append(headings_.fd()) || !bodyFile.Append(bodies_.fd())) return false;
    if (error_) std::rethrow_exception(error_);
    if (!written) return false;
    entries.Append(entries_);
    keywordCount += keywords_;
    searched += converter_.searched();
    dump.TakeFailureOf(*lines_);
    return true;
  }

 private:
  static constexpr size_t kBuffer = 1 << 20;

  void Run() {
    try {
      std::string_view line;
      while (!stop_ && lines_->Next(line)) {
        converter_.ReadLine(line);
        if (bodies_.failed() || headings_.failed()) return;
      }
      converter_.End();
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  OutputFile headings_;
  OutputFile bodies_;
  EntryTable entries_;
  int keywords_ = 0;
  BodyConverter converter_;
  std::unique_ptr<LineReader> lines_;
  std::atomic<bool> stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

// A large dump is cut in two at an entry's start near its middle, and the
// second half is converted on a second thread while the caller converts the
// first, up to `split`. Null when the dump is small or cannot be cut.
std::unique_ptr<SecondHalf> StartSecondHalf(LineReader& dump, bool useKeyHeadings,
                                            BodyOptions options,
                                            const std::string& folder, SplitLine& split) {
  struct stat st;
  const int64_t from = dump.offset();
  if (from < 0 || ::fstat(dump.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size <= from || static_cast<uint64_t>(st.st_size - from) < options.splitFrom) {
    return nullptr;
  }
  std::optional<SplitLine> found = FindSplitLine(dump.fd(), from + (st.st_size - from) / 2);
  if (!found) return nullptr;
  auto second = std::make_unique<SecondHalf>(useKeyHeadings, options);
  if (!second->Start(dump.fd(), found->offset, folder)) return nullptr;
  split = *found;
  dump.EndAt(split.offset);
  return second;
}

// Reads lines into the converter until the dump ends or a file fails.
void ConvertLines(LineReader& dump, BodyConverter& converter, OutputFile& headingFile,
                  OutputFile& bodyFile) {
  std::string_view line;
  while (dump.Next(line)) {
    converter.ReadLine(line);
    if (bodyFile.failed() || headingFile.failed()) break;
  }
}

}  // namespace

ExitStatus ConvertBody(TempFiles& files, LineReader& dump, bool useKeyHeadings,
                       EntryTable& entries, int& keywordCount, Console& console,
                       BodyOptions options) {
  OutputFile& bodyFile = files.bodies();
  OutputFile& headingFile = files.headings();
  BodyConverter converter(headingFile, bodyFile, useKeyHeadings, entries, keywordCount,
                          options);
  size_t searched = 0;
  bool written = true;

  SplitLine split;
  std::unique_ptr<SecondHalf> second =
      StartSecondHalf(dump, useKeyHeadings, options, files.folder(), split);
  ConvertLines(dump, converter, headingFile, bodyFile);
  if (second && (bodyFile.failed() || headingFile.failed() || dump.failed())) {
    second.reset();  // the dump or the run ends in the first half
    converter.End();
  } else if (second && converter.CarriesOver()) {
    // The second half was converted from a clean start, and its start is not
    // clean: it is converted again, here.
    second.reset();
    LineReader rest(dump.fd(), 1 << 20, /*readAhead=*/true, dump.offset());
    ConvertLines(rest, converter, headingFile, bodyFile);
    dump.TakeFailureOf(rest);
    converter.End();
  } else if (second) {
    converter.EndBefore(split.position);
    written = second->JoinTo(entries, keywordCount, headingFile, bodyFile, dump, searched);
  } else {
    converter.End();
  }

  if (options.bytesSearched) *options.bytesSearched += converter.searched() + searched;
  if (options.halved) *options.halved = static_cast<bool>(second);
  if (!written || !bodyFile.Flush() || !headingFile.Flush()) {
    console.Err("error writing files");
    return kFileError;
  }
  return kSuccess;
}

}  // namespace glossmill
