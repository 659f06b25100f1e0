// Helpers for the converter tests: temporary folders and whole files, dumps
// held in memory, the texts the converter prints and writes, and runs of the
// real glossmill program with its console captured.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/line_reader.h"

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

// The lines of `text`, read by a LineReader as from a dump file; the text is
// held in an anonymous file in memory. `bufferSize` and `readAhead` as for
// LineReader.
class LinesFrom {
 public:
  explicit LinesFrom(std::string_view text, size_t bufferSize = 1 << 20,
                     bool readAhead = false);
  ~LinesFrom();
  LinesFrom(const LinesFrom&) = delete;
  LinesFrom& operator=(const LinesFrom&) = delete;
  operator LineReader&() { return *reader_; }

 private:
  int fd_;
  std::unique_ptr<LineReader> reader_;
};

// `piece` `times` times over; `length` plain bytes of body text.
std::string Repeat(std::string_view piece, size_t times);
inline std::string Filler(size_t length) { return std::string(length, 'x'); }

// What the converter prints: "processing file 0x<id>...   done.\n" for each
// id, the writer's two messages, and the skip message of an index line.
inline const std::string kDone = "   done.\n";
inline const std::string kWritten = "writing to file: output.txtcomplete.\n";
std::string Processing(std::initializer_list<std::string_view> ids);
std::string SkipMessage(std::string_view id, long long row);
// "引数のファイル[<name>]にエラーがあります。"
std::string BadDump(std::string_view name);

// One row of the word list, with the group number 1.
std::string Row(int number, std::string_view heading, std::string_view body,
                std::string_view refs = "", std::string_view wordKeys = "",
                std::string_view crossKeys = "");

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
