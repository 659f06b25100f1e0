// The converter's statuses. Every reader returns one; the first that is not
// kSuccess ends the run and becomes the process's exit status unchanged, so
// the numbers are the ones the batches and users of the tool know.
#pragma once

namespace glossmill {

enum ExitStatus : int {
  kSuccess = 0,
  // No dumps given or more than nine, a dump that cannot be opened, read or
  // identified, or no body dump among them.
  kBadArguments = 2,
  // A temporary file that cannot be created, written or read back. The tool
  // has always reported it with the status of a bad argument.
  kFileError = 2,
  // Memory ran out, or a line or text passed the size the converter holds.
  kOutOfMemory = 5,
  // An index line with a position that does not parse, or a two-byte
  // character inside the bracket behind its key.
  kBadIndexPosition = 9,
  // An index line whose bracket behind the key is not followed by a TAB.
  kNoTabAfterKey = 11,
  // The body dumps read so far hold no <1F41>.
  kNoKeyword = 110,
  // A cross index group line without '['.
  kGroupWithoutBracket = 134,
  // An entry record whose references are not in the entry table.
  kBrokenReferences = 890,
  // "output.txt" cannot be created or written whole; seen as 255.
  kOutputFailed = -1,
};

}  // namespace glossmill
