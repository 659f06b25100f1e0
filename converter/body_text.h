// The body text dump (subfile id 0x00): cut into entries at the keyword code
// <1F41>, its control codes turned into the word list's markup (<I>, <U>,
// <S>, <N>, blanks for indentation), one heading line and one body line
// written per entry record to the temporary files.
#pragma once

#include <cstddef>

#include "converter/console.h"
#include "converter/entry_table.h"
#include "converter/exit_status.h"
#include "converter/line_reader.h"
#include "converter/temp_files.h"

namespace glossmill {

// How the conversion works inside; the result is the same either way. Tests
// turn the copying of whole runs of text off to compare it with the
// character-by-character path, count the bytes that the search for code
// tokens in those runs looks at, and halve small dumps to compare the halves
// with the whole.
struct BodyOptions {
  bool copyRuns = true;
  size_t* bytesSearched = nullptr;  // raised by every search, when given
  // Dumps with at least this many bytes after their first line are
  // converted in two halves side by side, on two threads.
  size_t splitFrom = 16 << 20;
  bool* halved = nullptr;  // set to whether they were, when given
};

// Reads the rest of a body dump (its first line already consumed). For each
// entry record it adds to `entries` it writes exactly one body line to the
// body file of `files` and, unless `useKeyHeadings` (the headings then come
// from the index dumps), one heading line to the heading file, each ended by
// CR LF. Every <1F41> raises `keywordCount`. Text before the first <1F41> of
// the dump belongs to no entry and is dropped. Returns kSuccess, or
// kFileError after printing "error writing files" when a temporary file
// could not be written. Throws std::bad_alloc when memory runs out,
// SizeLimitExceeded for a text that indentation blows up past kLongestText.
// A large dump is cut at a keyword line near its middle and the second half
// converted on a second thread into files of its own, added to the
// temporary files behind the first half's lines (the dump's descriptor is
// then also read with pread, and `dump` ends at the cut).
ExitStatus ConvertBody(TempFiles& files, LineReader& dump, bool useKeyHeadings,
                       EntryTable& entries, int& keywordCount, Console& console,
                       BodyOptions options = {});

}  // namespace glossmill
