// The body conversion of one dump line after another: cutting the text into
// entries at <1F41>, turning the control codes into the word list's markup
// and writing one heading line and one body line per entry record. Body
// dumps are converted with it whole, or in two halves side by side
// (ConvertBody).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/dump_line.h"
#include "converter/entry_table.h"
#include "converter/output_file.h"

namespace glossmill {

class BodyConverter {
 public:
  // Writes to the two files and adds to `entries` and `keywordCount`. Without
  // `copyRuns` plain text is appended character by character (the result is
  // the same; tests compare the two).
  BodyConverter(OutputFile& headingFile, OutputFile& bodyFile, bool useKeyHeadings,
                EntryTable& entries, int& keywordCount, bool copyRuns);

  // Converts the next dump line.
  void ReadLine(std::string_view line);
  // The bytes that the search for code tokens in runs of plain text has
  // looked at so far.
  size_t searched() const { return searched_; }
  // Ends the dump: the open entry is written.
  void End();
  // Ends the dump right before a line at `position` that opens with <1F41>:
  // what that line would do to the entries before it (a cut at its start,
  // the end of the open entry) is done, the rest is left to whoever
  // converts the dump from that line on.
  void EndBefore(DumpPosition position);
  // Whether a keyword line would find state that it does not reset: narrow
  // text left open, or styles opened before the dump's first entry.
  bool CarriesOver() const {
    return narrow_ || (!entryOpen_ && (italic_.set || superscript_.set || subscript_.set));
  }

 private:
  enum class FinishKind { kCut, kKeyword, kEnd };
  struct Style {
    bool set = false;
    std::string_view open;
    std::string_view close;
  };

  void ActOnCode(const CodeToken& token, std::string_view rest, size_t& p);
  void StartEntry(std::string_view rest, size_t& p);
  void Finish(FinishKind kind);
  void Cut();
  void AppendCharacter(std::string_view character);
  size_t AppendRun(std::string_view rest, size_t p);

  // Where markup goes: the heading while the heading is being read.
  void Append(std::string_view text) {
    if (!entryOpen_) return;
    (headingMode_ ? heading_ : body_).append(text);
  }
  void AppendToBody(std::string_view text) {
    if (entryOpen_) body_.append(text);
  }
  void SetStyle(Style& style) {
    if (style.set) return;
    style.set = true;
    Append(style.open);
  }
  void ClearStyle(Style& style) {
    if (!style.set) return;
    style.set = false;
    Append(style.close);
  }

  OutputFile& bodyFile_;
  OutputFile& headingFile_;
  const bool useKeyHeadings_;
  EntryTable& entries_;
  int& keywordCount_;
  const bool copyRuns_;

  std::string heading_;
  std::string body_;
  // An entry of this dump is being collected: a <1F41> has been met. Until
  // then there is nothing to write, cut or attach references to.
  bool entryOpen_ = false;
  bool headingMode_ = false;
  bool narrow_ = false;
  Style italic_{false, "<I>", "</I>"};
  Style superscript_{false, "<U>", "</U>"};
  Style subscript_{false, "<S>", "</S>"};
  DumpPosition linePosition_;
  size_t searched_ = 0;
};

}  // namespace glossmill
