/*
 * Buffers writes to a descriptor and, with write-behind, double-buffers them. Spill hands the full
 * buffer to the writer thread through pending_ under mutex_ and swaps in spare_. The thread clears
 * pending_ once the bytes are written. WaitForWriter waits for that, so Flush, Rewind, Append and
 * Discard act only after handed-over bytes have reached the file. failed_ is atomic because both
 * threads set it in WriteAll.
 */
#include "converter/output_file.h"

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace glossmill {

OutputFile::OutputFile(size_t bufferSize, bool writeBehind)
    : capacity_(bufferSize > 0 ? bufferSize : 1),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)),
      writeBehind_(writeBehind) {
  if (writeBehind_) spare_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

OutputFile::~OutputFile() {
  StopWriter();  // what was handed over is written, as without write-behind
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Create(const std::string& path, bool readable) {
  StopWriter();
  int flags = (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC;
  return Opened(::open(path.c_str(), flags, 0666));
}

bool OutputFile::CreateUnnamed(const std::string& folder) {
  StopWriter();
  return Opened(
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

bool OutputFile::Opened(int fd) {
  fd_ = fd;
  used_ = 0;
  failed_ = false;
  if (fd_ >= 0 && writeBehind_) StartWriter();
  return fd_ >= 0;
}

bool OutputFile::Append(int fd) {
  if (!Flush()) return false;
  off_t from = 0;
  for (;;) {
    // The kernel copies between the files without handing the bytes out.
    ssize_t n = ::copy_file_range(fd, &from, fd_, nullptr, 1 << 30, 0);
    if (n > 0) continue;
    if (n == 0) return true;
    if (errno == EINTR) continue;
    // These errors mean this kind of copy cannot be done at all; from keeps what was already
    // copied, so the buffered loop resumes there.
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    failed_ = true;
    return false;
  }
  // A kernel or file system that cannot copy so: through the buffer.
  for (;;) {
    // pread leaves fd's own offset alone, and the buffer is free to use because Flush emptied it.
    ssize_t n = ::pread(fd, buffer_.get(), capacity_, from);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) break;
    from += n;
    WriteAll(buffer_.get(), static_cast<size_t>(n));
  }
  return !failed_;
}

void OutputFile::StartWriter() {
  stop_ = false;
  try {
    writer_ = std::thread(&OutputFile::RunWriter, this);
  } catch (const std::system_error&) {
    // No thread to be had: the file is written as the buffer fills.
    writeBehind_ = false;
  }
}

void OutputFile::RunWriter() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || pending_ != nullptr; });
    // Stopping waits until the last handed-over buffer is written, so StopWriter never drops those
    // bytes.
    if (pending_ == nullptr) return;  // stopped, with nothing left to write
    const char* bytes = pending_;
    const size_t size = pendingSize_;
    lock.unlock();
    WriteAll(bytes, size);
    lock.lock();
    pending_ = nullptr;
    changed_.notify_all();
  }
}

void OutputFile::WaitForWriter() {
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending_ == nullptr; });
}

void OutputFile::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void OutputFile::Spill() {
  if (!writer_.joinable()) {
    WriteAll(buffer_.get(), used_);
    used_ = 0;
    return;
  }
  if (used_ == 0) return;
  {
    std::unique_lock lock(mutex_);
    // Only one buffer may be in flight: the writer must finish the previous one before that
    // buffer, now spare_, can be filled again.
    changed_.wait(lock, [&] { return pending_ == nullptr; });
    pending_ = buffer_.get();
    pendingSize_ = used_;
  }
  changed_.notify_all();
  std::swap(buffer_, spare_);
  used_ = 0;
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
  Spill();
  // Example: with capacity 4, 3 bytes used and 5 more to write, the 3 are spilled and the 5 go
  // straight to the file; 3 more would instead start the buffer.
  if (bytes.size() >= capacity_) {
    WaitForWriter();  // the file takes what was handed over first
    WriteAll(bytes.data(), bytes.size());  // too big to buffer
    return;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

bool OutputFile::Flush() {
  Spill();
  WaitForWriter();
  return !failed_;
}

bool OutputFile::Rewind() {
  if (!Flush()) return false;
  if (::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
  return !failed_;
}

void OutputFile::Discard() {
  // Buffered bytes are dropped unwritten, and the wait lets a handed-over buffer land before the
  // file is cut, so it cannot reappear after the truncation.
  used_ = 0;
  WaitForWriter();
  // Only what reached the file needs cutting off; a device such as
  // /dev/full has no size to cut.
  if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_CUR) > 0 &&
      (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) {
    failed_ = true;
  }
}

bool OutputFile::Close() {
  // Close goes on even when Flush failed, so the descriptor is released and failed_ reports the
  // loss.
  Flush();
  StopWriter();
  if (fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace glossmill
