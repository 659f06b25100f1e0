// The converter's run: identify each dump by the subfile id in its first
// line, drop heading dumps whose index dump is missing, order the dumps by
// id, hand each to its reader and write the word list. Every failure ends
// the run with its status, which becomes the exit status.
#pragma once

#include <string>
#include <vector>

#include "converter/console.h"

namespace glossmill {

// `args` is the command line: the program path as started, then the dump
// file paths. Returns the exit status, one of ExitStatus: kSuccess (0) when
// "output.txt" was written whole.
int RunConverter(const std::vector<std::string>& args, Console& console);

// The subfile id named by a dump's first line "[ID=xx:...", or -1 when the
// line does not have that form.
int FirstLineId(std::string_view firstLine);

}  // namespace glossmill
