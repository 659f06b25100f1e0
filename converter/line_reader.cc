/*
 * Opens dump files and splits their bytes into lines. ReadAhead hands out pieces, and Fill takes
 * the next piece and advances the piece-end offset. Trim cuts a piece at the end set by EndAt.
 * Next finds line feeds inside the piece and copies into spill_ only a line that crosses a piece's
 * end.
 */
#include "converter/line_reader.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/size_limit.h"

namespace glossmill {

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// With no start given, pieceEnd_ begins at the descriptor's current offset; on a pipe lseek fails,
// and -1 marks offsets as unknown.
LineReader::LineReader(int fd, size_t bufferSize, bool readAhead, int64_t from)
    : fd_(fd),
      pieceEnd_(from < 0 ? ::lseek(fd, 0, SEEK_CUR) : from) {
  // Only now: a reader reading ahead moves the descriptor's offset at once.
  pieces_ = std::make_unique<ReadAhead>(fd, bufferSize, from, readAhead);
}

void LineReader::EndAt(int64_t end) {
  limit_ = end;
  Trim();
}

void LineReader::Trim() {
  if (limit_ < 0 || pieceEnd_ < 0 || pieceEnd_ < limit_) return;
  const size_t beyond = static_cast<size_t>(pieceEnd_ - limit_);
  // Example: a 100-byte piece ending at 1000 with limit_ 950 has 50 bytes beyond, so end_ moves
  // back by 50; when more lies beyond than is unread, nothing is left.
  end_ = beyond < end_ - begin_ ? end_ - beyond : begin_;
  pieceEnd_ = limit_;
  eof_ = true;  // nothing comes after this piece
}

bool LineReader::Fill() {
  begin_ = end_ = 0;
  if (eof_) return false;
  if (!pieces_->Next(data_, end_)) {
    eof_ = true;
    failed_ = pieces_->failed();
    return false;
  }
  if (pieceEnd_ >= 0) pieceEnd_ += static_cast<int64_t>(end_);
  Trim();
  return end_ > 0;
}

bool LineReader::Next(std::string_view& line, bool* ended) {
  bool spilled = false;
  spill_.clear();
  for (;;) {
    if (begin_ == end_ && !Fill()) break;
    const char* start = data_ + begin_;
    size_t available = end_ - begin_;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
    if (feed == nullptr) {
      if (spill_.size() + available > kLongestLine) throw SizeLimitExceeded();
      spill_.append(start, available);
      spilled = true;
      begin_ = end_;
      continue;
    }
    size_t length = static_cast<size_t>(feed - start);
    begin_ += length + 1;
    if (spilled) {
      spill_.append(start, length);
      line = spill_;
    } else {
      line = std::string_view(start, length);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (ended) *ended = true;
    return true;
  }
  // At the end of the stream, spilled bytes form a last line that had no line feed.
  if (!spilled) return false;
  line = spill_;
  if (ended) *ended = false;
  return true;
}

}  // namespace glossmill
