// The word list "output.txt": the contents of "header.dat", then one row of
// ten TAB-separated columns per entry record, in table order, joining the
// body conversion's temporary files, the key table and the entry numbers of
// each entry's references. Every line end is written as CR LF.
#pragma once

#include <string>
#include <string_view>

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/output_file.h"

namespace glossmill {

// The temporary files of a run, in the current folder: the body conversion
// writes them, the writer reads them back and removes them.
inline constexpr char kHeadingTempName[] = "titl.tmp";
inline constexpr char kBodyTempName[] = "body.tmp";

// "header.dat" in the folder of the program path (the current folder for a
// bare program name).
std::string HeaderPathFor(std::string_view programPath);

// Copies the header file line by line to `output`, which must be empty,
// each line end as CR LF. Returns 0, or -1 after printing "unable to open
// header file: <path>" when it cannot be opened or read to its end; `output`
// is then left empty (the run goes on without a header).
int CopyHeader(const std::string& headerPath, OutputFile& output,
               Console& console);

// Writes "output.txt" in the current folder and removes the temporary files.
// Returns 0 and prints "complete.\n" on success; -1 when "output.txt" cannot
// be created or written whole; 2 when a temporary file cannot be read back;
// 890 for a record whose references are not in the table. After a failure
// the temporary files stay.
int WriteWordList(OutputFile& headingFile, OutputFile& bodyFile,
                  std::string_view programPath, ConverterState& state,
                  Console& console);

}  // namespace glossmill
