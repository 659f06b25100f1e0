#include "converter/word_list.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "converter/batches_ahead.h"
#include "converter/line_reader.h"

namespace glossmill {

namespace {

constexpr char kOutputName[] = "output.txt";
// Rows are numbered in groups of 3000 for the dictionary tool.
constexpr int32_t kGroupSize = 3000;
constexpr size_t kBufferSize = 1 << 20;

// The entry numbers of the references of rows [first, first + rows()),
// -1 for a target before the first entry.
struct RowLinks {
  size_t first = 0;
  std::vector<size_t> starts;  // where each row's numbers begin, and the end
  std::vector<int32_t> numbers;

  size_t rows() const { return starts.empty() ? 0 : starts.size() - 1; }
};
// References point all over the book, so nearly every lookup misses the
// cache; the next rows' lookups are made on a second thread while the rows
// before them are written.
constexpr size_t kRowsAhead = 4096;

}  // namespace

std::string HeaderPathFor(std::string_view programPath) {
  size_t slash = programPath.rfind('/');
  std::string path;
  if (slash != std::string_view::npos) path = programPath.substr(0, slash + 1);
  path += "header.dat";
  return path;
}

bool CopyHeader(const std::string& headerPath, OutputFile& output,
                Console& console) {
  InputFile header;
  if (!header.Open(headerPath)) {
    console.Err("unable to open header file: " + headerPath);
    return false;
  }
  LineReader lines(header.fd());
  std::string_view line;
  bool ended = false;
  while (lines.Next(line, &ended)) {
    output.Write(line);
    if (ended) output.Write("\r\n");
  }
  if (lines.failed()) {
    // Half a header is no header: the word list goes without one, as it
    // does when the file is missing.
    output.Discard();
    console.Err("unable to open header file: " + headerPath);
    return false;
  }
  return true;
}

ExitStatus WriteWordList(TempFiles& files, std::string_view programPath,
                         const ConverterState& state, Console& console) {
  console.Out("writing to file: output.txt");
  if (!files.Rewind()) {
    console.Err("error writing files");
    return kFileError;
  }
  OutputFile output(kBufferSize, /*writeBehind=*/true);
  if (!output.Create(kOutputName)) {
    console.Err("unable to open output file: output.txt");
    return kOutputFailed;
  }
  CopyHeader(HeaderPathFor(programPath), output, console);

  // Both files are read on threads of their own while the rows are made;
  // the readers must be gone before the files are closed.
  auto bodyLines = std::make_unique<LineReader>(files.bodies().fd(), kBufferSize,
                                                /*readAhead=*/true);
  auto headingLines = std::make_unique<LineReader>(
      files.headings().fd(), kBufferSize, /*readAhead=*/!state.useKeyHeadings);
  const EntryTable& entries = state.entries;
  size_t nextRow = 0;
  auto lookUp = [&](RowLinks& links) {
    links.first = nextRow;
    links.starts.clear();
    links.numbers.clear();
    const size_t end = std::min(nextRow + kRowsAhead, entries.count());
    for (size_t row = nextRow; row < end; ++row) {
      for (const DumpPosition& target : entries.links(row)) entries.Prefetch(target);
    }
    for (; nextRow < end; ++nextRow) {
      links.starts.push_back(links.numbers.size());
      for (const DumpPosition& target : entries.links(nextRow)) {
        links.numbers.push_back(entries.FindEntryByPosition(target));
      }
    }
    links.starts.push_back(links.numbers.size());
    return nextRow < entries.count();
  };
  BatchesAhead<RowLinks, decltype(lookUp)> linksAhead(lookUp);
  const RowLinks* links = nullptr;
  std::string_view body;
  std::string_view heading;
  for (size_t place = 0; place < entries.count(); ++place) {
    const EntryRecord& record = entries.record(place);
    if (!entries.LinksConsistent(place)) return kBrokenReferences;

    const bool isHead = record.number == record.headNumber;
    const KeyRecord* keys = state.keys.Find(record.headNumber);
    if (!bodyLines->Next(body)) body = {};
    if (state.useKeyHeadings) {
      heading = keys ? std::string_view(keys->headings) : std::string_view();
    } else if (!headingLines->Next(heading)) {
      heading = {};
    }

    output.WriteNumber(record.number);
    output.Put('\t');
    output.Write(heading);
    output.Write("\t\t");
    if (isHead && keys) output.Write(keys->wordKeys);
    output.Put('\t');
    if (isHead && keys) output.Write(keys->crossKeys);
    output.Put('\t');
    output.Write(body);
    output.Put('\t');
    if (links == nullptr || place - links->first >= links->rows()) {
      links = linksAhead.Next();
    }
    const size_t row = place - links->first;
    bool first = true;
    for (size_t k = links->starts[row]; k < links->starts[row + 1]; ++k) {
      const int32_t number = links->numbers[k];
      if (number == -1) continue;
      if (!first) output.Put(';');
      output.WriteNumber(number);
      first = false;
    }
    output.Write("\t\t\t");
    output.WriteNumber(record.number / kGroupSize + 1);
    output.Write("\r\n");
    if (output.failed()) break;  // a full disk: nothing more gets through
  }

  const bool readFailed = bodyLines->failed() || headingLines->failed();
  bodyLines.reset();
  headingLines.reset();
  if (readFailed) {
    console.Err("error reading files");
    return kFileError;
  }
  if (!output.Close()) {
    console.Err("unable to write output file: output.txt");
    return kOutputFailed;
  }
  files.Remove();
  console.Out("complete.\n");
  return kSuccess;
}

}  // namespace glossmill
