#include "converter/body_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "converter/body_converter.h"

namespace glossmill {

namespace {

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
        converter_(headings_, bodies_, useKeyHeadings, entries_, keywords_,
                   options.copyRuns) {}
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
                          options.copyRuns);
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
