// The word list "output.txt": the contents of "header.dat", then one row of
// ten TAB-separated columns per entry record, in table order, joining the
// body conversion's temporary files, the key table and the entry numbers of
// each entry's references. Every line end is written as CR LF.
#pragma once

#include <string>
#include <string_view>

#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/exit_status.h"
#include "converter/output_file.h"
#include "converter/temp_files.h"

namespace glossmill {

// "header.dat" in the folder of the program path (the current folder for a
// bare program name).
std::string HeaderPathFor(std::string_view programPath);

// Copies the header file line by line to `output`, which must be empty,
// each line end as CR LF. Returns true, or false after printing "unable to open
// header file: <path>" when it cannot be opened or read to its end; `output`
// is then left empty (the run goes on without a header).
bool CopyHeader(const std::string& headerPath, OutputFile& output,
                Console& console);

// Writes "output.txt" in the current folder and removes the temporary files.
// Returns kSuccess and prints "complete.\n" on success; kOutputFailed when
// "output.txt" cannot be created or written whole; kFileError when a
// temporary file cannot be read back; kBrokenReferences for a record whose
// references are not in the table. After a failure the temporary files
// stay.
ExitStatus WriteWordList(TempFiles& files, std::string_view programPath,
                         const ConverterState& state, Console& console);

}  // namespace glossmill
