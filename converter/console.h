// The converter's console: progress on standard output, the messages of
// failures on standard error. The converter's own Japanese texts are
// Shift-JIS bytes; when the terminal's locale is UTF-8 they are printed in
// UTF-8 instead, so that they can be read. Bytes that come from dumps or
// file names are passed through unchanged either way.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// One fixed Japanese text in both encodings.
struct LocalText {
  std::string_view cp932;
  std::string_view utf8;
};

// "引数の数が多すぎます。"
inline constexpr LocalText kTooManyArguments{
    "\x88\xf8\x90\x94\x82\xcc\x90\x94\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc"
    "\x82\xb7\x81\x42",
    "\xe5\xbc\x95\xe6\x95\xb0\xe3\x81\xae\xe6\x95\xb0\xe3\x81\x8c\xe5\xa4\x9a"
    "\xe3\x81\x99\xe3\x81\x8e\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"};
// "引数のファイル[" ... "]にエラーがあります。"
inline constexpr LocalText kBadDumpBefore{
    "\x88\xf8\x90\x94\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x5b",
    "\xe5\xbc\x95\xe6\x95\xb0\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
    "\xe3\x83\xab\x5b"};
inline constexpr LocalText kBadDumpAfter{
    "\x5d\x82\xc9\x83\x47\x83\x89\x81\x5b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb7\x81\x42",
    "\x5d\xe3\x81\xab\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc\xe3\x81\x8c\xe3\x81"
    "\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"};
// "本文のファイル(id = 0x00)がありません。"
inline constexpr LocalText kNoBodyDump{
    "\x96\x7b\x95\xb6\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x28\x69\x64\x20"
    "\x3d\x20\x30\x78\x30\x30\x29\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82"
    "\xf1\x81\x42",
    "\xe6\x9c\xac\xe6\x96\x87\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
    "\xe3\x83\xab\x28\x69\x64\x20\x3d\x20\x30\x78\x30\x30\x29\xe3\x81\x8c\xe3"
    "\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82"};
// "この行はskipします。"
inline constexpr LocalText kSkipThisLine{
    "\x82\xb1\x82\xcc\x8d\x73\x82\xcd\x73\x6b\x69\x70\x82\xb5\x82\xdc\x82\xb7"
    "\x81\x42",
    "\xe3\x81\x93\xe3\x81\xae\xe8\xa1\x8c\xe3\x81\xaf\x73\x6b\x69\x70\xe3\x81"
    "\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"};

inline constexpr std::string_view kMemoryError = "memory allocation error\n";

class Console {
 public:
  // The process's standard output and error. `utf8` picks the encoding of
  // the fixed Japanese texts.
  explicit Console(bool utf8);
  // Collects both streams in strings instead (for tests).
  Console(std::string* out, std::string* err, bool utf8 = false);

  void Out(std::string_view bytes);
  void Err(std::string_view bytes);
  void Out(const LocalText& text) { Out(utf8_ ? text.utf8 : text.cp932); }
  void Err(const LocalText& text) { Err(utf8_ ? text.utf8 : text.cp932); }
  void Flush();

  // True when the locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG).
  static bool LocaleIsUtf8();

 private:
  std::string* out_ = nullptr;
  std::string* err_ = nullptr;
  bool utf8_;
};

// "%2.2x" of an id, as the progress and skip messages print it.
std::string HexByte(int value);

}  // namespace glossmill
