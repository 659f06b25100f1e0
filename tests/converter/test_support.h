// Helpers for the converter tests: temporary folders, whole files, and runs
// of the real glossmill program with its console captured.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossmill::test {

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

struct RunResult {
  int status = -1;  // exit status as the shell sees it
  std::string out;
  std::string err;
};

struct RunOptions {
  const char* locale = "C";
  // A limit on the program's address space in bytes (0: none), to make
  // memory run out.
  size_t addressSpace = 0;
};

// Runs the glossmill built with these tests in `folder`, with `argv0` as its
// program name (which decides where "header.dat" is looked for) and `args`
// as the dump names.
RunResult RunGlossmill(const std::string& folder, const std::string& argv0,
                       const std::vector<std::string>& args,
                       RunOptions options = {});

}  // namespace glossmill::test
