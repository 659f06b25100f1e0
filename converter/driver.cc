#include "converter/driver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "converter/body_text.h"
#include "converter/converter_state.h"
#include "converter/dump_file.h"
#include "converter/dump_line.h"
#include "converter/exit_status.h"
#include "converter/headings_ahead.h"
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

constexpr size_t kTempBuffer = 1 << 20;

// The tables of a run that are not freed, still within reach, so that leak
// checkers take them for the process's own to the end, not for lost.
ConverterState* volatile tablesLeftToTheEnd = nullptr;

ExitStatus OutOfMemory(Console& console) {
  console.Out(kMemoryError);
  return kOutOfMemory;
}

ExitStatus CannotOpen(const std::string& path, Console& console) {
  console.Err("unable to open source file: " + path);
  return kBadArguments;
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
        return CannotOpen(path, console);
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

// "processing file 0x..." of the dump about to be converted.
void AnnounceDump(const DumpSlot& slot, Console& console) {
  console.Out("processing file 0x" + HexByte(slot.id) + "...");
  console.Flush();
}

// Tells what came of converting the dump of `slot` (its "processing"
// message already out when it was opened), and returns its status. A dump
// nobody reads was opened and closed without a word.
ExitStatus ReportDump(const DumpSlot& slot, const std::string& path,
                      const DumpResult& result, const ConverterState& state,
                      Console& console) {
  switch (result.first) {
    case FirstLine::kOk:
      break;
    case FirstLine::kCannotOpen:
      return CannotOpen(path, console);
    case FirstLine::kBad:
      return kBadArguments;
  }
  if (ReaderOf(slot.id) == Reader::kNone) return kSuccess;

  ExitStatus status = result.outOfMemory ? OutOfMemory(console) : result.status;
  if (status == kSuccess && result.readFailed) {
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

// Opens the dump of `slot` again and hands it to its reader, with the
// progress messages around it; a dump read ahead is only told about.
ExitStatus ConvertDump(const DumpSlot& slot, size_t place, const std::string& path,
                       TempFiles& tempFiles, ConverterState& state,
                       HeadingsAhead& ahead, Console& console) {
  std::optional<DumpResult> result = ahead.Take(place);
  if (result) {
    if (result->first == FirstLine::kOk) AnnounceDump(slot, console);
  } else {
    const bool converted = ReaderOf(slot.id) != Reader::kNone;
    // Dumps that are converted are read on a second thread, one buffer ahead.
    result = ReadDumpFile(path, converted, [&](LineReader& dump) {
      if (!converted) return kSuccess;
      AnnounceDump(slot, console);
      return ReadDump(slot.id, dump, tempFiles, state, console);
    });
  }
  return ReportDump(slot, path, *result, state, console);
}

// The heading dumps among the ordered slots, for reading ahead.
std::vector<HeadingsAhead::Dump> HeadingDumps(const DumpSlots& slots,
                                              const std::vector<std::string>& args) {
  std::vector<HeadingsAhead::Dump> dumps;
  for (size_t place = 0; place < kSlots && slots[place].id != -1; ++place) {
    if (ReaderOf(slots[place].id) == Reader::kHeadings) {
      dumps.push_back({place, slots[place].id, args[slots[place].argument]});
    }
  }
  return dumps;
}

// The whole run: identify the dumps, pair heading dumps with their index
// dumps, order them, convert them one by one, write the word list.
ExitStatus Run(const std::vector<std::string>& args, Console& console, bool freeTables) {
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

  // The tables are freed at the end only when asked: freeing a million small
  // texts one by one only delays the end of a process that hands all its
  // memory back anyway.
  void (*drop)(ConverterState*) =
      freeTables ? +[](ConverterState* s) { delete s; }
                 : +[](ConverterState* s) { tablesLeftToTheEnd = s; };
  std::unique_ptr<ConverterState, decltype(drop)> tables(new ConverterState, drop);
  ConverterState& state = *tables;
  state.useKeyHeadings = PairDumps(slots);
  OrderDumps(slots);

  TempFiles tempFiles(kTempBuffer, /*writeBehind=*/true);
  if (!tempFiles.Create()) {
    console.Err("error creating files");
    return kFileError;
  }
  HeadingsAhead ahead(HeadingDumps(slots, args), state.headingLists);
  for (size_t place = 0; place < kSlots && slots[place].id != -1; ++place) {
    const DumpSlot& slot = slots[place];
    ExitStatus status = ConvertDump(slot, place, args[slot.argument], tempFiles,
                                    state, ahead, console);
    if (status != kSuccess) return status;
  }

  return WriteWordList(tempFiles, args[0], state, console);
}

}  // namespace

int RunConverter(const std::vector<std::string>& args, Console& console, bool freeTables) {
  // The readers' lack of memory is caught around each; this catches it
  // anywhere else, such as in a first line too long to hold or in the
  // writer.
  try {
    return Run(args, console, freeTables);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(console);
  } catch (const SizeLimitExceeded&) {
    return OutOfMemory(console);
  }
}

}  // namespace glossmill
