#include "converter/read_ahead.h"

#include <cerrno>
#include <unistd.h>

namespace glossmill {

ReadAhead::ReadAhead(int fd, size_t size, int64_t from)
    : fd_(fd), size_(size > 0 ? size : 1), from_(from < 0 ? -1 : from) {
  buffers_[0] = std::make_unique_for_overwrite<char[]>(size_);
  buffers_[1] = std::make_unique_for_overwrite<char[]>(size_);
  thread_ = std::thread(&ReadAhead::Run, this);
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::Run() {
  for (int k = 0;; k ^= 1) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !ready_[k]; });
      if (stop_) return;
    }
    // The caller holds the other piece at most; this one is ours alone.
    ssize_t n;
    do {
      n = from_ < 0 ? ::read(fd_, buffers_[k].get(), size_)
                    : ::pread(fd_, buffers_[k].get(), size_, from_);
    } while (n < 0 && errno == EINTR);
    if (n > 0 && from_ >= 0) from_ += n;
    {
      std::lock_guard lock(mutex_);
      if (n > 0) {
        filled_[k] = static_cast<size_t>(n);
        ready_[k] = true;
      } else {
        ended_ = true;
        readFailed_ = n < 0;
      }
    }
    changed_.notify_all();
    if (n <= 0) return;
  }
}

bool ReadAhead::Next(const char*& data, size_t& size) {
  std::unique_lock lock(mutex_);
  if (held_ >= 0) {
    ready_[held_] = false;  // handed back for the next read
    held_ = -1;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return ready_[next_] || ended_; });
  if (!ready_[next_]) {
    failed_ = readFailed_;
    return false;
  }
  held_ = next_;
  next_ ^= 1;
  data = buffers_[held_].get();
  size = filled_[held_];
  return true;
}

}  // namespace glossmill
