// The two temporary files of a run: "titl.tmp" takes the heading lines and
// "body.tmp" the body lines, one line per entry record each. The body
// conversion writes them, the word-list writer reads them back and, after
// a successful run, removes them; after a failure they stay for the user to
// look at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/output_file.h"

namespace glossmill {

class TempFiles {
 public:
  static constexpr char kHeadingName[] = "titl.tmp";
  static constexpr char kBodyName[] = "body.tmp";

  // `bufferSize` only changes how often the files are written to, and
  // `writeBehind` by which thread (OutputFile).
  explicit TempFiles(size_t bufferSize = 1 << 20, bool writeBehind = false)
      : headings_(bufferSize, writeBehind), bodies_(bufferSize, writeBehind) {}

  // Creates or empties both files in `folder` (the current folder when
  // empty), the heading file first. False when either cannot be opened.
  bool Create(std::string_view folder = {});

  // The folder the files are in ("" for the current folder).
  const std::string& folder() const { return folder_; }
  OutputFile& headings() { return headings_; }
  OutputFile& bodies() { return bodies_; }

  // Flushes both files and moves to their starts for reading them back.
  // False when anything written to them was lost.
  bool Rewind();

  // Closes both files and removes them.
  void Remove();

 private:
  std::string folder_;
  std::string headingPath_;
  std::string bodyPath_;
  OutputFile headings_;
  OutputFile bodies_;
};

}  // namespace glossmill
