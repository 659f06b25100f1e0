#include "converter/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace glossmill {

OutputFile::OutputFile(size_t bufferSize)
    : capacity_(bufferSize > 0 ? bufferSize : 1),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Create(const std::string& path, bool readable) {
  int flags = (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC;
  fd_ = ::open(path.c_str(), flags, 0666);
  used_ = 0;
  failed_ = false;
  return fd_ >= 0;
}

void OutputFile::WriteNumber(long long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  Write(std::string_view(p, static_cast<size_t>(end - p)));
}

void OutputFile::WriteAll(const char* p, size_t left) {
  while (left > 0 && !failed_) {
    ssize_t n = fd_ < 0 ? -1 : ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void OutputFile::WriteSlow(std::string_view bytes) {
  Flush();
  if (bytes.size() >= capacity_) {
    WriteAll(bytes.data(), bytes.size());  // too big to buffer
    return;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

bool OutputFile::Flush() {
  WriteAll(buffer_.get(), used_);
  used_ = 0;
  return !failed_;
}

bool OutputFile::Rewind() {
  if (!Flush()) return false;
  if (::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
  return !failed_;
}

void OutputFile::Discard() {
  used_ = 0;
  // Only what reached the file needs cutting off; a device such as
  // /dev/full has no size to cut.
  if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_CUR) > 0 &&
      (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) {
    failed_ = true;
  }
}

bool OutputFile::Close() {
  Flush();
  if (fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace glossmill
