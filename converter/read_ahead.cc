/*
 * Reads a file piece by piece for BatchesAhead: ReadPiece fills a piece with read or pread, and
 * Next turns an empty piece into the end of the stream, recording whether a read error caused it.
 */
#include "converter/read_ahead.h"

#include <cerrno>
#include <unistd.h>

namespace glossmill {

bool ReadAhead::ReadPiece::operator()(Piece& piece) {
  // A buffer is allocated only for a piece that has none yet.
  if (!piece.bytes) piece.bytes = std::make_unique_for_overwrite<char[]>(size);
  ssize_t n;
  do {
    n = from < 0 ? ::read(fd, piece.bytes.get(), size)
                 : ::pread(fd, piece.bytes.get(), size, from);
  } while (n < 0 && errno == EINTR);
  piece.size = n > 0 ? static_cast<size_t>(n) : 0;
  piece.failed = n < 0;
  if (n > 0 && from >= 0) from += n;
  return n > 0;
}

bool ReadAhead::Next(const char*& data, size_t& size) {
  const Piece* piece = pieces_.Next();
  if (piece == nullptr || piece->size == 0) {
    if (piece) failed_ = piece->failed;
    return false;
  }
  data = piece->bytes.get();
  size = piece->size;
  return true;
}

}  // namespace glossmill
