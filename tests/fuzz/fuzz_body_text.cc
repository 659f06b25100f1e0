// The body conversion, with and without the copying of whole runs: both must
// write the same files and make the same entries, and nothing may overrun.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/body_text.h"
#include "converter/line_reader.h"
#include "converter/temp_files.h"
#include "tests/fuzz/fuzz_support.h"

using namespace glossmill;

namespace {

struct Result {
  std::string headings, bodies;
  size_t entries;
  int keywords;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

Result Convert(const uint8_t* data, size_t size, bool copyRuns, bool keyHeadings) {
  int fd = fuzz::MemoryFile(data, size);
  LineReader reader(fd, 64);  // small: lines often cross the buffer
  EntryTable entries;
  int keywordCount = 0;
  TempFiles files(256);
  if (!files.Create(fuzz::ScratchFolder())) std::abort();
  std::string out, err;
  Console console(&out, &err);
  if (ConvertBody(files, reader, keyHeadings, entries, keywordCount, console,
                  {copyRuns}) != kSuccess) {
    std::abort();
  }
  if (!files.Rewind()) std::abort();
  close(fd);
  const std::string& dir = fuzz::ScratchFolder();
  Result result{Slurp(dir + "/titl.tmp"), Slurp(dir + "/body.tmp"), entries.count(),
                keywordCount};
  // One line pair per entry record, and no line end inside a text.
  size_t lines = 0;
  for (char c : result.bodies) lines += c == '\n';
  if (lines != result.entries) std::abort();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool keyHeadings = size > 0 && data[0] == '!';
  Result fast = Convert(data, size, true, keyHeadings);
  Result slow = Convert(data, size, false, keyHeadings);
  if (fast.headings != slow.headings || fast.bodies != slow.bodies ||
      fast.entries != slow.entries || fast.keywords != slow.keywords) {
    std::abort();
  }
  return 0;
}
