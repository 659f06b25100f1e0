// Opening a dump, identifying it by its first line and reading the rest of
// it through a reader, with what came of that: the pieces of a dump's
// conversion that do not speak to the user, so that a dump may also be read
// ahead on another thread and told about later.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "converter/exit_status.h"
#include "converter/line_reader.h"
#include "converter/size_limit.h"

namespace glossmill {

// The subfile id named by a dump's first line "[ID=xx:...", or -1 when the
// line does not have that form.
int FirstLineId(std::string_view firstLine);

enum class FirstLine { kOk, kCannotOpen, kBad };

// Opens a dump and reads its first line; on kOk `reader` stands at the
// second line and `id` holds the subfile id. With `readAhead` the rest is
// read on a second thread (LineReader).
FirstLine OpenDump(const std::string& path, InputFile& file,
                   std::unique_ptr<LineReader>& reader, int32_t& id,
                   bool readAhead = false);

// What came of reading one dump.
struct DumpResult {
  FirstLine first = FirstLine::kOk;
  ExitStatus status = kSuccess;  // the reader's
  bool outOfMemory = false;      // the reader ran out of memory or room
  bool readFailed = false;       // a read error ended the dump early
};

// Opens the dump at `path` and hands it to `read` (a callable taking the
// LineReader, returning the reader's status), which is not called when the
// dump cannot be opened or identified.
template <typename Read>
DumpResult ReadDumpFile(const std::string& path, bool readAhead, const Read& read) {
  DumpResult result;
  InputFile file;
  std::unique_ptr<LineReader> dump;
  int32_t id = -1;
  result.first = OpenDump(path, file, dump, id, readAhead);
  if (result.first != FirstLine::kOk) return result;
  try {
    result.status = read(*dump);
  } catch (const std::bad_alloc&) {
    result.outOfMemory = true;
  } catch (const SizeLimitExceeded&) {
    result.outOfMemory = true;
  }
  result.readFailed = dump->failed();
  return result;
}

}  // namespace glossmill
