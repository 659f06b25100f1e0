// A file written through one large buffer. Write errors (a full disk) are
// remembered, so that a run never reports success for a file that did not
// reach the disk whole.
//
// With write-behind, a full buffer is handed to a second thread that writes
// it while the caller fills the other one: the copying into the file costs
// the caller no time on a machine with a core to spare. The file receives
// the same bytes in the same order; a write error is only seen a buffer
// later, and nothing behind it is written either way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace glossmill {

class OutputFile {
 public:
  // `bufferSize` only changes how often the file is written to.
  explicit OutputFile(size_t bufferSize = 1 << 20, bool writeBehind = false);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or empties `path`. With `readable` the file can be rewound and
  // read back (the temporary files). False when it cannot be opened.
  bool Create(const std::string& path, bool readable = false);

  void Write(std::string_view bytes) {
    if (bytes.empty()) return;  // its data may be null
    if (bytes.size() <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  void Put(char c) {
    if (used_ == capacity_) Spill();
    buffer_[used_++] = c;
  }
  void WriteNumber(long long value);

  // Writes out what is buffered. False once any write has failed.
  bool Flush();
  // Creates a file without a name in `folder` (the current folder when
  // empty), gone when it is closed. False when the folder's file system
  // cannot make one.
  bool CreateUnnamed(const std::string& folder);
  // Flushes, then adds everything the file `fd` holds from its start to the
  // end of this file. False once any write has failed or `fd` could not be
  // read.
  bool Append(int fd);

  // Flushes and moves to the start of the file, for reading it back.
  bool Rewind();
  // Throws away everything written so far: the file is empty again.
  void Discard();
  // Flushes and closes; false when anything written was lost.
  bool Close();

  bool failed() const { return failed_; }
  int fd() const { return fd_; }

 private:
  void WriteSlow(std::string_view bytes);
  // Takes `fd` (negative: none) as the file, empty and not failed.
  bool Opened(int fd);
  // Empties the buffer: writes it, or hands it to the writing thread.
  void Spill();
  // Hands bytes to the file, remembering any failure.
  void WriteAll(const char* bytes, size_t size);
  // The writing thread, and waiting until it has written all it was given.
  void StartWriter();
  void WaitForWriter();
  void StopWriter();
  void RunWriter();

  int fd_ = -1;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // being filled
  size_t used_ = 0;
  std::atomic<bool> failed_ = false;

  bool writeBehind_;
  std::unique_ptr<char[]> spare_;  // being written, with write-behind
  const char* pending_ = nullptr;  // given to the writer, not yet written
  size_t pendingSize_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

}  // namespace glossmill
