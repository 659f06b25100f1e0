/*
 * Test helpers: temporary folders that are removed with their contents, whole-file reads and
 * writes, an in-memory dump fed to LineReader, builders for expected console text and word-list
 * rows, and a fork/exec runner that captures the program's stdout and stderr in files. Setup
 * failures throw std::runtime_error, so a test stops instead of checking against a half-made
 * setting.
 */
#include "tests/converter/test_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "converter/console.h"

namespace glossmill::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "glossmill-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so after success the pattern string is the
  // new folder's path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // Binary mode and trunc make the file hold exactly `bytes`. The stream state is checked only
  // after the write, which covers both a failed open and a failed write.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

LinesFrom::LinesFrom(std::string_view text, size_t bufferSize, bool readAhead)
    : fd_(::memfd_create("dump", MFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("memfd_create");
  // write may take fewer bytes than asked, so the loop continues from `done` until all of them are
  // in. A return of zero or less throws.
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("write to memory file");
    done += static_cast<size_t>(n);
  }
  ::lseek(fd_, 0, SEEK_SET);
  // The offset was rewound to 0 just before, so the reader starts at the first byte of the text.
  reader_ = std::make_unique<LineReader>(fd_, bufferSize, readAhead);
}

LinesFrom::~LinesFrom() {
  reader_.reset();  // a reader reading ahead is done with the file first
  ::close(fd_);
}

std::string Repeat(std::string_view piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string Processing(std::initializer_list<std::string_view> ids) {
  std::string text;
  for (std::string_view id : ids) {
    text += "processing file 0x";
    text += id;
    text += "...";
    text += kDone;
  }
  return text;
}

std::string SkipMessage(std::string_view id, long long row) {
  return "\nid " + std::string(id) + " row " + std::to_string(row) +
         ": unexpected text format. " + std::string(kSkipThisLine.cp932) + "\n";
}

std::string BadDump(std::string_view name) {
  return std::string(kBadDumpBefore.cp932) + std::string(name) +
         std::string(kBadDumpAfter.cp932);
}

// Columns after the number: heading, an empty column, wordKeys, crossKeys, body, refs, then two
// empty columns and group 1. Row(1, "A", "a") gives "1\tA\t\t\t\ta\t\t\t\t1\r\n".
std::string Row(int number, std::string_view heading, std::string_view body,
                std::string_view refs, std::string_view wordKeys,
                std::string_view crossKeys) {
  std::string row = std::to_string(number);
  for (std::string_view column : {heading, std::string_view(), wordKeys, crossKeys, body, refs}) {
    row += '\t';
    row += column;
  }
  return row + "\t\t\t1\r\n";
}

RunResult RunGlossmill(const std::string& folder, const std::string& argv0,
                       const std::vector<std::string>& args,
                       RunOptions options) {
  TempDir console;
  const std::string outPath = console / "out";
  const std::string errPath = console / "err";
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  // In the child, stdout and stderr go to the two files and the working folder becomes `folder`.
  // Any failure ends the child at once with status 127.
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folder.c_str()) != 0) {
      ::_exit(127);
    }
    ::setenv("LC_ALL", options.locale, 1);
    if (options.addressSpace != 0) {
      struct rlimit limit = {options.addressSpace, options.addressSpace};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    // argv[0] is the caller's `argv0`, while the binary actually run is GLOSSMILL_EXE.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(argv0.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(GLOSSMILL_EXE, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  // This maps a normal exit to its code and a death by signal to 128 plus the signal number, as a
  // shell reports it. For example, SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The files are read only after waitpid, once the child is done writing. They go away with
  // `console` on return.
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace glossmill::test
