// glossmill: turns the text dumps of one EPWING book into "output.txt", a
// word list for the SII dictionary tool.
#include <string>
#include <vector>

#include "converter/console.h"
#include "converter/driver.h"

int main(int argc, char** argv) {
  glossmill::Console console(glossmill::Console::LocaleIsUtf8());
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back();
  int status = glossmill::RunConverter(args, console);
  console.Flush();
  return status;
}
