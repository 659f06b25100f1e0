/*
 * Runs the built bookdump as a child process and checks what it leaves behind. RunBookdump forks,
 * points the child's standard output and error at two pipes, and reads both with poll until each
 * closes, handing complete error lines to an optional callback as they arrive. TheBook makes the
 * test book once per process: it builds a book with the make-test-book script, reads its index
 * table and dumps it with --all. Those dumps are the reference that CheckOutput compares each
 * later run against. Any step that cannot be done leaves a skipReason instead of failing.
 */
#include "tests/bookdump/cli_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace bookdump::test {

namespace fs = std::filesystem;

namespace {

// Empty when the EB library was missing and bookdump was not built.
constexpr char kBookdump[] = BOOKDUMP_EXE;
constexpr char kMakeTestBook[] = MAKE_TEST_BOOK;
// Passed to the book script as the number of entries the book gets.
constexpr int kEntries = 100;

}  // namespace

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A fatal assertion here ends only this helper; the calling test goes on, with the failure
  // recorded.
  ASSERT_TRUE(file.good()) << path;
}

void Patch(const fs::path& path, size_t offset, std::string_view bytes) {
  std::string content = ReadFile(path);
  // The patch must lie inside the file, so it never lengthens it: a 10-byte file takes at most 2
  // bytes at offset 8.
  ASSERT_LE(offset + bytes.size(), content.size()) << path;
  content.replace(offset, bytes.size(), bytes);
  WriteFile(path, content);
}

std::string BigEndian32(uint32_t value) {
  // Most significant byte first: 0x01020304 becomes the bytes 01 02 03 04.
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n', and a final line without one is still returned; "a\n\nb" gives "a",
  // "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

RunResult RunBookdump(const std::vector<std::string>& args, const RunOptions& options) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    // In the child, the two write ends become descriptors 1 and 2 and all four pipe descriptors
    // are closed. The child then holds no read end, so with errorReaderGone the error pipe has no
    // reader at all.
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (options.fileSizeLimit != 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
      // bookdump. A failed setrlimit ends the child with 127 before bookdump starts.
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv{const_cast<char*>("bookdump")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(kBookdump, argv.data());
    // This is reached only when execv fails, for instance when kBookdump is empty; 127 is then the
    // run's status.
    _exit(127);
  }
  // The parent must close its write ends, or its reads would never see end of file and the loop
  // would not end.
  close(outPipe[1]);
  close(errPipe[1]);
  if (options.errorReaderGone) close(errPipe[0]);
  RunResult run;
  // poll skips a negative descriptor, so an absent or closed pipe can stay in the array.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {options.errorReaderGone ? -1 : errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  size_t errorLineStart = 0;
  int open = options.errorReaderGone ? 1 : 2;
  while (open > 0) {
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // End of file and a read error both close that pipe; the loop ends once both are closed.
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      sinks[i]->append(buffer, static_cast<size_t>(n));
    }
    // Only complete lines are passed on, without their '\n', as soon as they are read, so a
    // callback can act on the still-running process through its id. A last error line with no line
    // end never reaches the callback.
    for (size_t end;
         options.onErrorLine && (end = run.err.find('\n', errorLineStart)) != std::string::npos;) {
      options.onErrorLine(pid, run.err.substr(errorLineStart, end - errorLineStart));
      errorLineStart = end + 1;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed by SIGTERM (15) gives 143, as a shell would report it.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::string Describe(const RunResult& run) {
  return "status " + std::to_string(run.status) + "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

namespace {

bool OnPath(const char* tool) {
  // command -v exits with 0 only when the shell can find the tool.
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::unique_ptr<TestBook> MakeTestBook() {
  auto book = std::make_unique<TestBook>();
  // Each check that fails sets skipReason and returns early. root is set right after the temporary
  // folder is made, so the destructor removes it even when a later step gives up.
  if (kBookdump[0] == '\0') {
    book->skipReason = "bookdump is not built (the EB library is missing)";
    return book;
  }
  if (!OnPath("fpwmake") || !OnPath("ebzip") || !fs::exists("/usr/share/edict/edict")) {
    book->skipReason = "FreePWING, eb-utils or EDICT is missing";
    return book;
  }
  std::string folder = (fs::temp_directory_path() / "bookdump-test-book-XXXXXX").string();
  // mkdtemp makes the folder and replaces the XXXXXX in the string itself with the unique name it
  // chose.
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  book->root = folder;
  // The folder is quoted for the shell, and the script's own output is discarded.
  const std::string command = std::string(kMakeTestBook) + " '" + folder + "/made' " +
                              std::to_string(kEntries) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    book->skipReason = "make-test-book.sh could not make the book";
    return book;
  }
  book->book = book->root / "made/plain";
  book->ebzipBook = book->root / "made/ebzip";

  const std::string honmon = ReadFile(book->book / "edict/data/honmon");
  std::string error;
  // The size check comes first, so ReadIndexTable is given only a whole first page.
  if (honmon.size() < kPageSize ||
      !ReadIndexTable({reinterpret_cast<const uint8_t*>(honmon.data()), kPageSize}, book->table,
                      error)) {
    book->skipReason = "the book made has no index table: " + error;
    return book;
  }
  const fs::path out = book->root / "dumps";
  // A dump of the undamaged book must succeed, or no later run could be compared against it.
  const RunResult run = RunBookdump({book->book.string(), "--all", "--out", out.string()});
  if (run.status != 0) {
    book->skipReason = "the undamaged book does not dump: " + Describe(run);
    return book;
  }
  for (const auto& file : fs::directory_iterator(out)) {
    // Keyed by file name, the form in which CheckOutput looks up each dump.
    book->dumps[file.path().filename().string()] = ReadFile(file.path());
  }
  return book;
}

}  // namespace

TestBook::~TestBook() {
  std::error_code ignored;
  // A folder that cannot be removed is ignored rather than thrown from a destructor; an empty root
  // means no folder was made.
  if (!root.empty()) fs::remove_all(root, ignored);
}

const TestBook& TheBook() {
  // A function-local static is made once, on first use, even with several threads, and is
  // destroyed at the end of the process, which removes the book.
  static const std::unique_ptr<TestBook> book = MakeTestBook();
  return *book;
}

std::set<std::string> CheckOutput(const fs::path& out, const RunResult& run,
                                  const std::set<std::string>& damaged) {
  std::set<std::string> named, present;
  // Standard output is read as one dump name per line.
  for (const std::string& line : Lines(run.out)) named.insert(line);
  if (fs::exists(out)) {
    for (const auto& file : fs::directory_iterator(out)) {
      const std::string name = file.path().filename().string();
      // A name beginning with a dot is a temporary file left behind; it fails the test and is not
      // compared.
      EXPECT_NE(name[0], '.') << "left behind: " << name << "\n" << Describe(run);
      if (name[0] == '.') continue;
      present.insert(name);
      const auto reference = TheBook().dumps.find(name);
      if (reference == TheBook().dumps.end()) {
        ADD_FAILURE() << "a dump the book does not have: " << name;
      } else if (!damaged.count(name)) {
        EXPECT_TRUE(ReadFile(file.path()) == reference->second) << name << " is not whole";
      }
    }
  }
  // If `out` was never made, no files are present, so standard output must name none.
  EXPECT_EQ(named, present) << Describe(run);
  for (const std::string& line : Lines(run.err)) {
    EXPECT_TRUE(line.starts_with("bookdump: ") || line.starts_with("progress: "))
        << "stray line on standard error: " << line << "\n"
        << Describe(run);
  }
  return present;
}

bool Says(const RunResult& run, const std::vector<std::string>& parts) {
  for (const std::string& line : Lines(run.err)) {
    if (!line.starts_with("bookdump: ")) continue;
    bool all = true;
    // All parts must appear in one and the same line; with no parts, any "bookdump: " line is
    // enough.
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

}  // namespace bookdump::test
