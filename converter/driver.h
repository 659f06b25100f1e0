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
// "output.txt" was written whole. With `freeTables` false the run's tables
// are left for the end of the process to reclaim (the program ends right
// after the run; callers that go on leave it true).
int RunConverter(const std::vector<std::string>& args, Console& console,
                 bool freeTables = true);

}  // namespace glossmill
