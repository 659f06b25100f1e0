// bookdump: writes the dumps of an EPWING book's subbook that glossmill
// reads, one file per area of the subbook ("00.txt" the body text, "05.txt"
// a heading area, "91.txt" a word index, ...).
//
//   bookdump --list BOOK-FOLDER
//   bookdump BOOK-FOLDER [--subbook N|NAME] [--out FOLDER] [--all]
//
// Standard output: the subbook list ("N<TAB>DIRECTORY<TAB>TITLE"), or the
// name of each dump once it is in place. Standard error: progress lines
// "progress: K/N NAME P%", warnings and errors, each "bookdump: ...".
// Exit status: 0 done; 1 the book, subbook or a file could not be read or
// written (the dumps that could be written are in place); 2 bad usage, or a
// book of several subbooks with none chosen; 3 done, but some pages or text
// could not be read as they stand (each reported with its position).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bookdump/area_dump.h"
#include "bookdump/dump_plan.h"
#include "bookdump/epwing_book.h"
#include "bookdump/index_table.h"

namespace bookdump {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr int kDoneWithWarnings = 3;

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

const char kUsage[] =
    "usage: bookdump --list BOOK-FOLDER\n"
    "       bookdump BOOK-FOLDER [--subbook N|NAME] [--out FOLDER] [--all]\n";

void Report(const std::string& text) { std::fprintf(stderr, "bookdump: %s\n", text.c_str()); }

void PrintSubbooks(const std::vector<SubbookInfo>& subbooks) {
  for (size_t i = 0; i < subbooks.size(); ++i) {
    std::printf("%zu\t%s\t%s\n", i + 1, subbooks[i].directory.c_str(), subbooks[i].title.c_str());
  }
  std::fflush(stdout);
}

// Progress of one dump on standard error: whole lines for a program that
// reads them, one line rewritten in place on a terminal.
class Progress {
 public:
  Progress(size_t number, size_t total, std::string name, uint32_t pages)
      : number_(number), total_(total), name_(std::move(name)), pages_(pages),
        terminal_(isatty(STDERR_FILENO) != 0) {
    Show(0);
  }
  void Show(uint32_t done) {
    const int percent = pages_ == 0 ? 100 : static_cast<int>(uint64_t{done} * 100 / pages_);
    if (percent == last_) return;
    last_ = percent;
    std::fprintf(stderr, "progress: %zu/%zu %s %d%%%s", number_, total_, name_.c_str(), percent,
                 terminal_ ? "\r" : "\n");
    if (terminal_ && percent == 100) std::fputc('\n', stderr);
  }

 private:
  size_t number_, total_;
  std::string name_;
  uint32_t pages_;
  bool terminal_;
  int last_ = -1;
};

bool WriteAll(int fd, const std::string& bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes one dump under a temporary name and renames it into place, so that
// a failed or cancelled dump never leaves a half-written file under the
// name glossmill reads.
int WriteDump(EpwingBook& book, const IndexEntry& area, const std::string& folder, size_t number,
              size_t total, bool& warned) {
  const std::string name = DumpFileName(area.id);
  const std::string path = folder + "/" + name;
  std::string temporary = folder + "/." + name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    Report("cannot create a file in " + folder + ": " + std::strerror(errno));
    return kFailed;
  }
  // mkstemp makes the file private; a dump is an ordinary file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  Progress progress(number, total, name, area.pageCount);
  const AreaDumpResult result = DumpArea(
      area,
      [&](uint32_t first, uint32_t count, uint8_t* buffer, std::string& error) {
        return book.ReadPages(first, count, buffer, error);
      },
      [&](const std::string& lines, std::string& error) {
        if (WriteAll(fd, lines, error)) return true;
        error = "cannot write " + temporary + ": " + error;
        return false;
      },
      [&](uint32_t done) { progress.Show(done); }, [] { return stopSignal != 0; });

  std::string error = result.error;
  bool ok = result.ok;
  // Whole on disk before it takes the name glossmill reads.
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = "cannot write " + temporary + ": " + std::strerror(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + temporary + ": " + std::strerror(errno);
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
  }
  if (!ok) {
    unlink(temporary.c_str());
    if (stopSignal == 0) Report(name + ": " + error);
    return kFailed;
  }
  for (const std::string& warning : result.warnings) Report(name + ": " + warning);
  warned = warned || !result.warnings.empty();
  std::printf("%s\n", name.c_str());
  std::fflush(stdout);
  return kDone;
}

int Run(int argc, char** argv) {
  std::string bookFolder, subbookChoice, outFolder = ".";
  bool list = false, all = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      list = true;
    } else if (arg == "--all") {
      all = true;
    } else if ((arg == "--subbook" || arg == "--out") && i + 1 < argc) {
      (arg == "--out" ? outFolder : subbookChoice) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kDone;
    } else if (!arg.empty() && arg[0] != '-' && bookFolder.empty()) {
      bookFolder = arg;
    } else {
      Report(arg == "--out" || arg == "--subbook" ? arg + " needs a value"
             : !arg.empty() && arg[0] == '-'     ? "unknown option " + arg
                                                 : "one book at a time: " + arg + " is one too many");
      std::fputs(kUsage, stderr);
      return kBadUsage;
    }
  }
  if (bookFolder.empty()) {
    Report("no book folder given");
    std::fputs(kUsage, stderr);
    return kBadUsage;
  }

  EpwingBook book;
  std::string error;
  if (!book.Open(bookFolder, error)) {
    Report(error);
    return kFailed;
  }
  if (list) {
    PrintSubbooks(book.subbooks());
    return kDone;
  }
  size_t subbook = 0;
  if (!ChooseSubbook(book.subbooks(), subbookChoice, subbook, error)) {
    if (subbookChoice.empty()) PrintSubbooks(book.subbooks());
    Report(error);
    return subbookChoice.empty() ? kBadUsage : kFailed;
  }
  if (!book.SelectSubbook(subbook, error)) {
    Report(error);
    return kFailed;
  }
  std::vector<uint8_t> tablePage(kPageSize);
  std::vector<IndexEntry> table;
  if (!book.ReadPages(book.indexPage(), 1, tablePage.data(), error) ||
      !ReadIndexTable(tablePage, table, error)) {
    Report("the subbook's index table: " + error);
    return kFailed;
  }
  std::vector<std::string> notes;
  const std::vector<IndexEntry> areas = PlanDumps(table, all, notes);
  for (const std::string& note : notes) Report(note);
  if (areas.empty()) {
    Report("the subbook has none of the areas glossmill reads (00 04 05 0A 81 90 91)");
    return kFailed;
  }
  if (mkdir(outFolder.c_str(), 0777) != 0 && errno != EEXIST) {
    Report("cannot create " + outFolder + ": " + std::strerror(errno));
    return kFailed;
  }

  // A stop, a hangup or a lost reader of the progress lines must not leave
  // a temporary file behind: the stop signals are taken between pages, and
  // a write that cannot go on fails as an ordinary error.
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) std::signal(stop, OnStopSignal);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  int status = kDone;
  bool warned = false;
  for (size_t i = 0; i < areas.size() && stopSignal == 0; ++i) {
    if (!CheckArea(areas[i], book.pageCount(), error)) {
      Report(DumpFileName(areas[i].id) + ": " + error);
      status = kFailed;
      continue;
    }
    if (WriteDump(book, areas[i], outFolder, i + 1, areas.size(), warned) != kDone) status = kFailed;
  }
  if (stopSignal != 0) {
    // Temporary files are gone; end as the signal asked.
    const int signal = stopSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  if (status == kDone && warned) status = kDoneWithWarnings;
  return status;
}

}  // namespace
}  // namespace bookdump

int main(int argc, char** argv) { return bookdump::Run(argc, argv); }
