#include "converter/driver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "converter/body_text.h"
#include "converter/converter_state.h"
#include "converter/dump_line.h"
#include "converter/index/cross_index.h"
#include "converter/index/heading_list.h"
#include "converter/index/word_index.h"
#include "converter/line_reader.h"
#include "converter/temp_files.h"
#include "converter/size_limit.h"
#include "converter/word_list.h"

namespace glossmill {

namespace {

constexpr size_t kMaxDumps = 9;
constexpr size_t kSlots = 10;  // always ends in an empty slot
constexpr int kSortPasses = 100;

struct DumpSlot {
  int32_t id = -1;  // -1: empty
  size_t argument = 0;
};

// A heading dump is read only with the index dump that points into it.
int PartnerOf(int32_t headingId) {
  switch (headingId) {
    case 0x04: return 0x90;
    case 0x05: return 0x91;
    case 0x0A: return 0x81;
    default: return -1;
  }
}

enum class FirstLine { kOk, kCannotOpen, kBad };

// Opens a dump and reads its first line; on kOk `reader` stands at the
// second line and `id` holds the subfile id.
FirstLine OpenDump(const std::string& path, InputFile& file,
                   std::unique_ptr<LineReader>& reader, int32_t& id) {
  if (!file.Open(path)) return FirstLine::kCannotOpen;
  reader = std::make_unique<LineReader>(file.fd());
  std::string_view line;
  if (!reader->Next(line)) return FirstLine::kBad;
  id = FirstLineId(line);
  return id == -1 ? FirstLine::kBad : FirstLine::kOk;
}

// Runs one reader; a lack of memory or a size limit ends it with
// kOutOfMemory.
int Guarded(Console& console, const std::function<int()>& reader) {
  try {
    return reader();
  } catch (const std::bad_alloc&) {
    console.Out(kMemoryError);
    return kOutOfMemory;
  } catch (const SizeLimitExceeded&) {
    console.Out(kMemoryError);
    return kOutOfMemory;
  }
}

}  // namespace

int FirstLineId(std::string_view firstLine) {
  if (firstLine.size() < 7 || !firstLine.starts_with("[ID=") ||
      firstLine[6] != ':') {
    return -1;
  }
  return ParseHex(firstLine.substr(4, 2));
}

namespace {

// The whole run; RunConverter adds the safety net for a lack of memory.
int Run(const std::vector<std::string>& args, Console& console) {
  const size_t files = args.empty() ? 0 : args.size() - 1;
  if (files == 0) {
    console.Out("GLOSSMILL VERSION 0.02d\nBUILD DATE: 2008/11/11\n");
    console.Out("Usage: glossmill.exe file1.txt file2.txt file3.txt ... \n");
    return kBadArguments;
  }
  if (files > kMaxDumps) {
    // Going on with nine would silently leave a dump out of the word list.
    console.Out(kTooManyArguments);
    return kBadArguments;
  }

  DumpSlot slots[kSlots];
  for (size_t k = 0; k < kSlots; ++k) slots[k].argument = k + 1;
  for (size_t k = 0; k < files; ++k) {
    const std::string& path = args[k + 1];
    InputFile file;
    std::unique_ptr<LineReader> reader;
    switch (OpenDump(path, file, reader, slots[k].id)) {
      case FirstLine::kOk:
        break;
      case FirstLine::kCannotOpen:
        console.Err("unable to open source file: " + path);
        return kBadArguments;
      case FirstLine::kBad:
        console.Err(kBadDumpBefore);
        console.Err(path);
        console.Err(kBadDumpAfter);
        return kBadArguments;
    }
  }

  bool haveBody = false;
  for (size_t k = 0; k < files; ++k) haveBody |= slots[k].id == 0x00;
  if (!haveBody) {
    console.Err(kNoBodyDump);
    return kBadArguments;
  }

  ConverterState state;
  for (size_t k = 0; k < files; ++k) {
    int partner = PartnerOf(slots[k].id);
    if (partner == -1) continue;
    bool found = false;
    for (size_t j = 0; j < files; ++j) found |= slots[j].id == partner;
    if (found) {
      state.useKeyHeadings = true;
    } else {
      slots[k].id = -1;
    }
  }

  // Ids compare unsigned, so empty slots (-1) sink to the end; equal ids
  // keep their command-line order.
  for (int pass = 0; pass < kSortPasses; ++pass) {
    for (size_t k = 0; k + 1 < kSlots; ++k) {
      if (static_cast<uint32_t>(slots[k].id) >
          static_cast<uint32_t>(slots[k + 1].id)) {
        std::swap(slots[k], slots[k + 1]);
      }
    }
  }

  TempFiles tempFiles;
  if (!tempFiles.Create()) {
    console.Err("error creating files");
    return kFileError;
  }

  for (const DumpSlot& slot : slots) {
    if (slot.id == -1) break;
    const std::string& path = args[slot.argument];
    InputFile file;
    std::unique_ptr<LineReader> dump;
    int32_t id = -1;
    switch (OpenDump(path, file, dump, id)) {
      case FirstLine::kOk:
        break;
      case FirstLine::kCannotOpen:
        console.Err("unable to open source file: " + path);
        return kBadArguments;
      case FirstLine::kBad:
        return kBadArguments;
    }
    std::function<int()> reader;
    switch (slot.id) {
      case 0x00:
        reader = [&] {
          return ConvertBody(tempFiles, *dump, state.useKeyHeadings, state.entries,
                             state.keywordCount, console);
        };
        break;
      case 0x04: case 0x05: case 0x0A:
        reader = [&] {
          return ReadHeadingDump(*dump, slot.id, state.headingLists);
        };
        break;
      case 0x81:
        reader = [&] { return ReadCrossIndex(*dump, state, console); };
        break;
      case 0x90: case 0x91:
        reader = [&] { return ReadWordIndex(*dump, slot.id, state, console); };
        break;
      default:
        continue;  // an id nobody reads
    }
    console.Out("processing file 0x" + HexByte(slot.id) + "...");
    console.Flush();
    int status = Guarded(console, reader);
    if (status == kSuccess && dump->failed()) {
      // A dump cut short by a read error must not pass for a whole one.
      console.Err("unable to read source file: " + path);
      status = kBadArguments;
    }
    if (slot.id == 0x00) {
      if (status != kSuccess) {
        console.Out("   error.\n");
        return status;
      }
      console.Out("   done.\n");
      if (state.keywordCount == 0) {
        console.Out("No <1F41> found.\n");
        return kNoKeyword;
      }
    } else {
      if (status != kSuccess) return status;
      console.Out("   done.\n");
    }
    console.Flush();
  }

  return Guarded(console, [&] {
    return WriteWordList(tempFiles, args[0], state, console);
  });
}

}  // namespace

int RunConverter(const std::vector<std::string>& args, Console& console) {
  // Readers report a lack of memory themselves; this catches it anywhere
  // else, such as in a first line too long to hold.
  return Guarded(console, [&] { return Run(args, console); });
}

}  // namespace glossmill
