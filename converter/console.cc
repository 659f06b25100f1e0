/*
 * Console output goes either to the process's standard streams or, when string pointers were
 * given, into those strings; error text flushes standard output first so both streams stay in
 * order. It also tells whether the environment's locale is UTF-8 and formats ids in hex.
 */
#include "converter/console.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

namespace glossmill {

Console::Console(bool utf8) : utf8_(utf8) {}

Console::Console(std::string* out, std::string* err, bool utf8)
    : out_(out), err_(err), utf8_(utf8) {}

void Console::Out(std::string_view bytes) {
  if (out_) {
    out_->append(bytes);
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
}

void Console::Err(std::string_view bytes) {
  if (err_) {
    err_->append(bytes);
  } else {
    std::fflush(stdout);  // keep the two streams in order on one terminal
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  }
}

void Console::Flush() {
  if (!out_) std::fflush(stdout);
}

// setlocale with "" also sets LC_CTYPE from the environment for the process; false when that
// locale cannot be set.
bool Console::LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

std::string HexByte(int value) {
  char text[16];
  // At least two lowercase hex digits, zero-padded: 10 gives "0a", 0x1F41 gives "1f41".
  std::snprintf(text, sizeof text, "%2.2x", static_cast<unsigned>(value));
  return text;
}

}  // namespace glossmill
