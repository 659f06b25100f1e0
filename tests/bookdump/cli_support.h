// Helpers for the tests of the real bookdump program: files, runs of the
// program with its output captured, the small test book that each test
// process makes once with FreePWING from EDICT (with its dumps, against
// which every dump a test run writes is compared), and the checks that
// every run must pass.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bookdump/index_table.h"

namespace bookdump::test {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// Overwrites `bytes.size()` bytes of the file from `offset`.
void Patch(const std::filesystem::path& path, size_t offset, std::string_view bytes);
std::string BigEndian32(uint32_t value);
// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);

struct RunResult {
  int status = -1;  // as the shell sees it: 128 + the signal for a killed run
  std::string out;
  std::string err;
};

struct RunOptions {
  // Sees each line of standard error as it comes, with the process id.
  std::function<void(pid_t, const std::string&)> onErrorLine;
  // Standard error is a pipe whose reader has gone: writing to it fails.
  bool errorReaderGone = false;
  // A limit on the size of the files bookdump writes (0: none), with
  // SIGXFSZ ignored, so that a write past it fails instead of killing.
  rlim_t fileSizeLimit = 0;
};

// Runs the bookdump built with these tests with `args`, its output
// captured.
RunResult RunBookdump(const std::vector<std::string>& args, const RunOptions& options = {});
// Status, standard output and standard error, for a failure message.
std::string Describe(const RunResult& run);

// The undamaged test book and its dumps.
struct TestBook {
  std::filesystem::path root;                // removed at the end
  std::filesystem::path book;                // the book, plain
  std::filesystem::path ebzipBook;           // the same, compressed with ebzip
  std::map<std::string, std::string> dumps;  // name -> bytes, with --all
  std::vector<IndexEntry> table;             // its index table
  std::string skipReason;                    // not empty: there is no book

  ~TestBook();
};
// Made on the first call, for the whole process.
const TestBook& TheBook();

// The areas glossmill reads that the test book has: their dumps are what a
// run without --all writes.
inline const std::set<std::string> kDefaultDumps = {"00.txt", "05.txt", "91.txt"};

// What every run must leave in its output folder `out`: no file under a
// temporary name, the dumps named on standard output and no others, each
// whole (the undamaged book's dump, unless its area is in `damaged`); and
// standard error in lines of its own. Returns the names of the dumps
// written.
std::set<std::string> CheckOutput(const std::filesystem::path& out, const RunResult& run,
                                  const std::set<std::string>& damaged = {});

// True when standard error has a "bookdump: " line holding all of `parts`.
bool Says(const RunResult& run, const std::vector<std::string>& parts);

}  // namespace bookdump::test
