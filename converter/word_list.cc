#include "converter/word_list.h"

#include "converter/line_reader.h"

namespace glossmill {

namespace {

constexpr char kOutputName[] = "output.txt";
// Rows are numbered in groups of 3000 for the dictionary tool.
constexpr int32_t kGroupSize = 3000;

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
  OutputFile output;
  if (!output.Create(kOutputName)) {
    console.Err("unable to open output file: output.txt");
    return kOutputFailed;
  }
  CopyHeader(HeaderPathFor(programPath), output, console);

  LineReader bodyLines(files.bodies().fd());
  LineReader headingLines(files.headings().fd());
  const EntryTable& entries = state.entries;
  std::string_view body;
  std::string_view heading;
  for (size_t place = 0; place < entries.count(); ++place) {
    const EntryRecord& record = entries.record(place);
    if (!entries.LinksConsistent(place)) return kBrokenReferences;

    const bool isHead = record.number == record.headNumber;
    const KeyRecord* keys = state.keys.Find(record.headNumber);
    if (!bodyLines.Next(body)) body = {};
    if (state.useKeyHeadings) {
      heading = keys ? std::string_view(keys->headings) : std::string_view();
    } else if (!headingLines.Next(heading)) {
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
    bool first = true;
    for (const DumpPosition& target : entries.links(place)) {
      int32_t number = entries.FindEntryByPosition(target);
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

  if (bodyLines.failed() || headingLines.failed()) {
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
