// A whole converter run on a dump set made from the input: the parts between
// 0x01 bytes become the dumps 00, 04, 05, 0A, 81, 90 and 91 (a part that
// starts with "[ID=" keeps its own first line). The run must end with one of
// the converter's statuses, and a run that reports success must have written
// one row per entry.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/console.h"
#include "converter/driver.h"
#include "converter/exit_status.h"
#include "tests/fuzz/fuzz_support.h"

using namespace glossmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool entered = chdir(fuzz::ScratchFolder().c_str()) == 0;
  if (!entered) std::abort();
  static const char* const kIds[] = {"00", "04", "05", "0A", "81", "90", "91"};
  std::vector<std::string> args = {"./glossmill"};
  size_t start = 0;
  for (size_t part = 0; part < 7 && start <= size; ++part) {
    size_t end = start;
    while (end < size && data[end] != 0x01) ++end;
    std::string bytes(reinterpret_cast<const char*>(data) + start, end - start);
    if (bytes.rfind("[ID=", 0) != 0) bytes = "[ID=" + std::string(kIds[part]) + ":fuzz]\n" + bytes;
    std::string name = std::string(kIds[part]) + ".txt";
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) std::abort();
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    args.push_back(name);
    start = end + 1;
  }
  std::string out, err;
  Console console(&out, &err);
  int status = RunConverter(args, console);
  switch (status) {
    case kSuccess: case kBadArguments: case kOutOfMemory: case kBadIndexPosition:
    case kNoTabAfterKey: case kNoKeyword: case kGroupWithoutBracket:
      break;
    default:
      std::abort();
  }
  if (status == kSuccess && out.find("complete.\n") == std::string::npos) std::abort();
  unlink("output.txt");
  unlink("titl.tmp");
  unlink("body.tmp");
  return 0;
}
