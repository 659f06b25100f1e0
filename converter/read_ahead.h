// Reading a file one buffer ahead of its reader, on a second thread: while
// the caller works through one piece, the next is being copied out of the
// file, so the copying costs the caller no time on a machine with a core to
// spare. The pieces are exactly what plain read() calls of the same size
// would give.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace glossmill {

class ReadAhead {
 public:
  // Starts reading `fd` from where it stands, or from byte `from` when that
  // is not negative (leaving the descriptor's offset alone), in pieces of up
  // to `size` bytes. The caller must not read the descriptor itself until
  // the object is destroyed. Throws std::bad_alloc, or std::system_error
  // when no thread can be started.
  ReadAhead(int fd, size_t size, int64_t from = -1);
  // Stops the reading; a read under way is finished first.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next piece, valid until the next call. False at the end of the file
  // or at a read error, which failed() then tells.
  bool Next(const char*& data, size_t& size);
  // Whether the pieces ended at a read error; only what Next() has reached
  // counts, as with plain reads.
  bool failed() const { return failed_; }

 private:
  void Run();

  const int fd_;
  const size_t size_;
  int64_t from_;  // where the next piece starts, or -1: where the file stands
  std::unique_ptr<char[]> buffers_[2];
  size_t filled_[2] = {0, 0};
  bool ready_[2] = {false, false};  // filled, not yet handed back
  bool ended_ = false;       // nothing comes after the ready pieces
  bool readFailed_ = false;  // ... because a read failed
  bool failed_ = false;      // the caller's copy, once reached
  bool stop_ = false;
  int next_ = 0;         // the piece that Next() hands out next
  int held_ = -1;        // the piece the caller holds
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace glossmill
