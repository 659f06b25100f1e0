// The converter's run: identify each dump by the subfile id in its first
// line, drop heading dumps whose index dump is missing, order the dumps by
// id, hand each to its reader and write the word list. Every failure ends
// the run with its status, which becomes the exit status.
#pragma once

#include <string>
#include <vector>

#include "converter/console.h"
#include "converter/dump_file.h"  // FirstLineId

namespace glossmill {

// `args` is the command line: the program path as started, then the dump
// file paths. Returns the exit status, one of ExitStatus: kSuccess (0) when
// "output.txt" was written whole.
int RunConverter(const std::vector<std::string>& args, Console& console);

}  // namespace glossmill
