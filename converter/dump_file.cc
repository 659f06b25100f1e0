/*
 * Opens a dump, builds its reader with a 1 MiB buffer and tells its subfile id from the two hex
 * digits in its first line.
 */
#include "converter/dump_file.h"

#include "converter/dump_line.h"

namespace glossmill {

namespace {

constexpr size_t kDumpBuffer = 1 << 20;

}  // namespace

int FirstLineId(std::string_view firstLine) {
  if (firstLine.size() < 7 || !firstLine.starts_with("[ID=") ||
      firstLine[6] != ':') {
    return -1;
  }
  // The id is the two characters after "[ID=": "[ID=0A:" gives 10, and a pair that is not hex
  // makes ParseHex return -1.
  return ParseHex(firstLine.substr(4, 2));
}

FirstLine OpenDump(const std::string& path, InputFile& file,
                   std::unique_ptr<LineReader>& reader, int32_t& id,
                   bool readAhead) {
  if (!file.Open(path)) return FirstLine::kCannotOpen;
  reader = std::make_unique<LineReader>(file.fd(), kDumpBuffer, readAhead);
  std::string_view line;
  if (!reader->Next(line)) return FirstLine::kBad;
  id = FirstLineId(line);
  return id == -1 ? FirstLine::kBad : FirstLine::kOk;
}

}  // namespace glossmill
