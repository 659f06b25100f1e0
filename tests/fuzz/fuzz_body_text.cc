// The body conversion, with and without the copying of whole runs, and in
// two halves side by side: all must write the same files and make the same
// entries, and nothing may overrun.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  std::vector<int32_t> records;  // every field and target of every record

  bool operator==(const Result&) const = default;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

Result Convert(const uint8_t* data, size_t size, bool copyRuns, bool keyHeadings,
               size_t splitFrom = SIZE_MAX) {
  int fd = fuzz::MemoryFile(data, size);
  LineReader reader(fd, 64);  // small: lines often cross the buffer
  EntryTable entries;
  int keywordCount = 0;
  TempFiles files(256);
  if (!files.Create(fuzz::ScratchFolder())) std::abort();
  std::string out, err;
  Console console(&out, &err);
  if (ConvertBody(files, reader, keyHeadings, entries, keywordCount, console,
                  {.copyRuns = copyRuns, .splitFrom = splitFrom}) != kSuccess) {
    std::abort();
  }
  if (!files.Rewind()) std::abort();
  close(fd);
  const std::string& dir = fuzz::ScratchFolder();
  Result result{Slurp(dir + "/titl.tmp"), Slurp(dir + "/body.tmp"), entries.count(),
                keywordCount, {}};
  for (size_t i = 0; i < entries.count(); ++i) {
    const EntryRecord& r = entries.record(i);
    result.records.insert(result.records.end(),
                          {r.number, r.headNumber, r.linkCount, r.block, r.offset,
                           entries.FindEntryByPosition({r.block, r.offset + 1})});
    for (const DumpPosition& target : entries.links(i)) {
      result.records.insert(result.records.end(), {target.block, target.offset});
    }
  }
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
  Result halves = Convert(data, size, true, keyHeadings, /*splitFrom=*/0);
  if (!(fast == slow) || !(halves == fast)) std::abort();
  return 0;
}
