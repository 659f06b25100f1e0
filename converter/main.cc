// glossmill: turns the text dumps of one EPWING book into "output.txt", a
// word list for the SII dictionary tool.
#include <malloc.h>

#include <string>
#include <vector>

#include "converter/console.h"
#include "converter/driver.h"

int main(int argc, char** argv) {
  // One heap for all threads: the heading lists that a second thread builds
  // are freed by the first, and with a heap per thread that memory could not
  // serve the first thread's later tables (a fifth more memory at the peak).
  mallopt(M_ARENA_MAX, 1);
  glossmill::Console console(glossmill::Console::LocaleIsUtf8());
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back();
  int status = glossmill::RunConverter(args, console, /*freeTables=*/false);
  console.Flush();
  return status;
}
