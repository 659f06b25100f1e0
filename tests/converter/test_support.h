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

// Runs the glossmill built with these tests in `folder`, under LC_ALL=C,
// (or `locale`), with `argv0` as its program name (which decides where "header.dat" is
// looked for) and `args` as the dump names.
RunResult RunGlossmill(const std::string& folder, const std::string& argv0,
                       const std::vector<std::string>& args,
                       const char* locale = "C");

}  // namespace glossmill::test
