// Reading a file in pieces, one piece ahead of its reader on a second
// thread: while the caller works through one piece, the next is being copied
// out of the file, so the copying costs the caller no time on a machine with
// a core to spare. The pieces are exactly what plain read() calls of the
// same size would give, and are what the reader gets when it does not read
// ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "converter/batches_ahead.h"

namespace glossmill {

class ReadAhead {
 public:
  // Starts reading `fd` from where it stands, or from byte `from` when that
  // is not negative (leaving the descriptor's offset alone), in pieces of up
  // to `size` bytes. The caller must not read the descriptor itself until
  // the object is destroyed. With `ahead` false, or without a thread to be
  // had, each piece is read when it is asked for.
  ReadAhead(int fd, size_t size, int64_t from = -1, bool ahead = true)
      : pieces_(ReadPiece{fd, size > 0 ? size : 1, from < 0 ? -1 : from}, ahead) {}

  // The next piece, valid until the next call. False at the end of the file
  // or at a read error, which failed() then tells. Throws std::bad_alloc
  // when no buffer can be had.
  bool Next(const char*& data, size_t& size);
  // Whether the pieces ended at a read error; only what Next() has reached
  // counts, as with plain reads.
  bool failed() const { return failed_; }

 private:
  struct Piece {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;  // 0: the end of the file, or a read error
    bool failed = false;
  };
  // Reads the next piece; false at its end.
  struct ReadPiece {
    int fd;
    size_t size;
    int64_t from;  // where the next piece starts, or -1: where the file stands
    bool operator()(Piece& piece);
  };

  BatchesAhead<Piece, ReadPiece> pieces_;
  bool failed_ = false;
};

}  // namespace glossmill
