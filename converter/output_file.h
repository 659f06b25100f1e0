// A file written through one large buffer. Write errors (a full disk) are
// remembered, so that a run never reports success for a file that did not
// reach the disk whole.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace glossmill {

class OutputFile {
 public:
  // `bufferSize` only changes how often the file is written to.
  explicit OutputFile(size_t bufferSize = 1 << 20);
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
    if (used_ == capacity_) Flush();
    buffer_[used_++] = c;
  }
  void WriteNumber(long long value);

  // Writes out what is buffered. False once any write has failed.
  bool Flush();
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
  // Hands bytes to the file, remembering any failure.
  void WriteAll(const char* bytes, size_t size);

  int fd_ = -1;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace glossmill
