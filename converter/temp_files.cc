/*
 * Keeps the two temporary files' paths, opens the files for writing, rewinds them for reading
 * back, and closes and unlinks them.
 */
#include "converter/temp_files.h"

#include <unistd.h>

namespace glossmill {

bool TempFiles::Create(std::string_view folder) {
  folder_ = folder;
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  headingPath_ = prefix + kHeadingName;
  bodyPath_ = prefix + kBodyName;
  // If the heading file cannot be opened, the body file is not created at all.
  return headings_.Create(headingPath_, true) && bodies_.Create(bodyPath_, true);
}

bool TempFiles::Rewind() {
  return bodies_.Rewind() && headings_.Rewind();
}

void TempFiles::Remove() {
  bodies_.Close();
  ::unlink(bodyPath_.c_str());
  headings_.Close();
  ::unlink(headingPath_.c_str());
}

}  // namespace glossmill
