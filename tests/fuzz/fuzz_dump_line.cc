// The dump line syntax and the line reader: nothing may read past a line,
// and a parsed position must leave the rest of the text behind it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "converter/dump_line.h"
#include "converter/line_reader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = fuzz::MemoryFile(data, size);
  LineReader reader(fd, 64);  // small: lines often cross the buffer
  std::string_view line;
  size_t total = 0;
  while (reader.Next(line)) {
    total += line.size();
    if (line.find('\n') != std::string_view::npos) std::abort();
    std::string_view text = line;
    DumpPosition position;
    if (ParseDumpPosition(text, position) == 0) {
      if (text.size() >= line.size() || line.substr(line.size() - text.size()) != text) {
        std::abort();
      }
      if (position.offset == 0x800) std::abort();
    } else if (text != line) {
      std::abort();
    }
    for (size_t p = 0; p < line.size(); ++p) {
      if (auto token = CodeTokenAt(line, p)) {
        if (token->code != ParseHex(token->digits)) std::abort();
      }
    }
    ParseHex(line.substr(0, 12));
  }
  if (total > size) std::abort();
  close(fd);
  return 0;
}
