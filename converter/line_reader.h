// Reading dump files and the converter's temporary files line by line.
// Lines are returned whole, up to 256 MiB: a dump line is never split, so no
// text is lost or read as a line of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converter/read_ahead.h"

namespace glossmill {

// A file opened for reading. Folders are refused like missing files, so a
// folder given as a dump is "unable to open", not an empty dump.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False when the path cannot be opened or is not a regular file.
  bool Open(const std::string& path);
  void Close();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Streams lines through one large buffer. A line is handed out without its
// line end: the line feed, and a carriage return right before it, are
// dropped. The last line may lack a line end. A read error ends the stream
// like the end of the file and is remembered in failed().
class LineReader {
 public:
  // `bufferSize` only changes how the file is read, never what comes out;
  // small buffers serve tests of lines that cross the buffer's end. With
  // `readAhead` the file is read on a second thread (ReadAhead), for the
  // large files of a run; the reader then owns the descriptor's reading
  // until it is destroyed. With `from` not negative the lines are read from
  // that byte on, and the descriptor's own offset is left alone.
  explicit LineReader(int fd, size_t bufferSize = 1 << 20, bool readAhead = false,
                      int64_t from = -1);

  // The next line, valid until the next call. `ended` (if given) tells
  // whether the line had a line feed. False at the end of the stream.
  // Throws SizeLimitExceeded for a line over kLongestLine (256 MiB), and
  // std::bad_alloc when memory runs out.
  bool Next(std::string_view& line, bool* ended = nullptr);

  bool failed() const { return failed_; }

  int fd() const { return fd_; }
  // The file offset of the next line, or -1 when the file has none (a pipe).
  int64_t offset() const {
    return pieceEnd_ < 0 ? -1 : pieceEnd_ - static_cast<int64_t>(end_ - begin_);
  }
  // Takes the read error of `rest`, a reader of the lines behind these.
  void TakeFailureOf(const LineReader& rest) { failed_ = failed_ || rest.failed_; }
  // Ends the lines at file offset `end`, which must not lie before offset():
  // the file looks as if it ended there.
  void EndAt(int64_t end);

 private:
  bool Fill();
  // Cuts the piece in hand at the end set by EndAt.
  void Trim();

  int fd_;
  std::unique_ptr<ReadAhead> pieces_;  // read ahead or when asked for
  const char* data_ = nullptr;         // the piece being split
  size_t begin_ = 0;
  size_t end_ = 0;
  int64_t pieceEnd_;      // file offset behind the piece in hand, or -1
  int64_t limit_ = -1;    // where EndAt ends the file, or -1
  bool eof_ = false;
  bool failed_ = false;
  std::string spill_;  // a line that crosses the end of the buffer
};

}  // namespace glossmill
