#include "converter/driver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "converter/body_text.h"
#include "converter/converter_state.h"
#include "converter/dump_line.h"
#include "converter/exit_status.h"
#include "converter/index/cross_index.h"
#include "converter/index/heading_list.h"
#include "converter/index/word_index.h"
#include "converter/line_reader.h"
#include "converter/size_limit.h"
#include "converter/subfile_ids.h"
#include "converter/temp_files.h"
#include "converter/word_list.h"

namespace glossmill {

namespace {

constexpr size_t kMaxDumps = 9;
constexpr size_t kSlots = kMaxDumps + 1;  // always ends in an empty slot

// A dump of the command line: its subfile id (-1: empty slot, or a heading
// dump that is not read) and where it stands among the arguments.
struct DumpSlot {
  int32_t id = -1;
  size_t argument = 0;
};
using DumpSlots = DumpSlot[kSlots];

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

ExitStatus OutOfMemory(Console& console) {
  console.Out(kMemoryError);
  return kOutOfMemory;
}

// Identifies every dump by its first line, into the slot of its argument.
ExitStatus IdentifyDumps(const std::vector<std::string>& args, DumpSlots& slots,
                         Console& console) {
  for (size_t k = 0; k < kSlots; ++k) slots[k].argument = k + 1;
  for (size_t k = 0; k + 1 < args.size(); ++k) {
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
  return kSuccess;
}

// Drops every heading dump whose index dump is not given; true when some
// heading dump stays, with its index dump. Dumps are taken in command-line
// order.
bool PairDumps(DumpSlots& slots) {
  bool paired = false;
  for (DumpSlot& slot : slots) {
    const int partner = IndexPartnerOf(slot.id);
    if (partner == -1) continue;
    if (std::any_of(std::begin(slots), std::end(slots),
                    [&](const DumpSlot& other) { return other.id == partner; })) {
      paired = true;
    } else {
      slot.id = -1;
    }
  }
  return paired;
}

// Orders the dumps by id: the body first, every heading dump before the
// index dump that reads it. Ids compare unsigned, so empty slots (-1) sink
// to the end; equal ids keep their command-line order.
void OrderDumps(DumpSlots& slots) {
  std::stable_sort(std::begin(slots), std::end(slots),
                   [](const DumpSlot& a, const DumpSlot& b) {
                     return static_cast<uint32_t>(a.id) < static_cast<uint32_t>(b.id);
                   });
}

enum class Reader { kNone, kBody, kHeadings, kCrossIndex, kWordIndex };

Reader ReaderOf(int id) {
  switch (id) {
    case 0x00: return Reader::kBody;
    case 0x04: case 0x05: case 0x0A: return Reader::kHeadings;
    case 0x81: return Reader::kCrossIndex;
    case 0x90: case 0x91: return Reader::kWordIndex;
    default: return Reader::kNone;
  }
}

// Runs the reader of dump `id` on `dump`, each with the tables it fills.
ExitStatus ReadDump(int id, LineReader& dump, TempFiles& tempFiles,
                    ConverterState& state, Console& console) {
  switch (ReaderOf(id)) {
    case Reader::kBody:
      return ConvertBody(tempFiles, dump, state.useKeyHeadings, state.entries,
                         state.keywordCount, console);
    case Reader::kHeadings:
      return ReadHeadingDump(dump, id, state.headingLists);
    case Reader::kCrossIndex:
      return ReadCrossIndex(dump,
                            {state.entries, state.keys,
                             *state.headingLists.For(HeadingPartnerOf(id))},
                            state.singleCursor, state.memberCursor, console);
    case Reader::kWordIndex:
      return ReadWordIndex(dump, id,
                           {state.entries, state.keys,
                            *state.headingLists.For(HeadingPartnerOf(id))},
                           state.wordIndexCursor, console);
    case Reader::kNone:
      break;
  }
  return kSuccess;
}

// Opens the dump of `slot` again and hands it to its reader, with the
// progress messages around it. A dump nobody reads is opened and closed
// without a word.
ExitStatus ConvertDump(const DumpSlot& slot, const std::string& path,
                       TempFiles& tempFiles, ConverterState& state,
                       Console& console) {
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
  if (ReaderOf(slot.id) == Reader::kNone) return kSuccess;

  console.Out("processing file 0x" + HexByte(slot.id) + "...");
  console.Flush();
  ExitStatus status;
  try {
    status = ReadDump(slot.id, *dump, tempFiles, state, console);
  } catch (const std::bad_alloc&) {
    status = OutOfMemory(console);
  } catch (const SizeLimitExceeded&) {
    status = OutOfMemory(console);
  }
  if (status == kSuccess && dump->failed()) {
    // A dump cut short by a read error must not pass for a whole one.
    console.Err("unable to read source file: " + path);
    status = kBadArguments;
  }
  if (slot.id == kBodyId) {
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
  return kSuccess;
}

// The whole run: identify the dumps, pair heading dumps with their index
// dumps, order them, convert them one by one, write the word list.
ExitStatus Run(const std::vector<std::string>& args, Console& console) {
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

  DumpSlots slots;
  if (ExitStatus status = IdentifyDumps(args, slots, console); status != kSuccess) {
    return status;
  }
  if (std::none_of(std::begin(slots), std::end(slots),
                   [](const DumpSlot& slot) { return slot.id == kBodyId; })) {
    console.Err(kNoBodyDump);
    return kBadArguments;
  }

  ConverterState state;
  state.useKeyHeadings = PairDumps(slots);
  OrderDumps(slots);

  TempFiles tempFiles;
  if (!tempFiles.Create()) {
    console.Err("error creating files");
    return kFileError;
  }
  for (const DumpSlot& slot : slots) {
    if (slot.id == -1) break;
    ExitStatus status =
        ConvertDump(slot, args[slot.argument], tempFiles, state, console);
    if (status != kSuccess) return status;
  }

  return WriteWordList(tempFiles, args[0], state, console);
}

}  // namespace

int FirstLineId(std::string_view firstLine) {
  if (firstLine.size() < 7 || !firstLine.starts_with("[ID=") ||
      firstLine[6] != ':') {
    return -1;
  }
  return ParseHex(firstLine.substr(4, 2));
}

int RunConverter(const std::vector<std::string>& args, Console& console) {
  // The readers' lack of memory is caught around each; this catches it
  // anywhere else, such as in a first line too long to hold or in the
  // writer.
  try {
    return Run(args, console);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(console);
  } catch (const SizeLimitExceeded&) {
    return OutOfMemory(console);
  }
}

}  // namespace glossmill
