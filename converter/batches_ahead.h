// Filling batches of work on a second thread, one batch ahead of the thread
// that uses them: while the key table takes the lines of one index batch,
// the next batch's lines are read, parsed and looked up; while the rows of
// the word list are written, the references of the next rows are looked up.
// The batches come out in order, and whatever filling a batch threw is
// thrown again where that batch would have come, so a run goes exactly as
// if each batch had been filled right before it was used.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace glossmill {

// `Fill` is a callable that fills the Batch it is given anew and returns
// false when nothing comes after it. It runs on the second thread and must
// touch nothing that the using thread changes meanwhile. With `ahead` false,
// or without a thread to be had, each batch is filled when it is asked for.
template <typename Batch, typename Fill>
class BatchesAhead {
 public:
  explicit BatchesAhead(Fill fill, bool ahead = true) : fill_(std::move(fill)) {
    if (!ahead) return;
    try {
      thread_ = std::thread(&BatchesAhead::Run, this);
    } catch (const std::system_error&) {
      // No thread to be had: each batch is filled when it is asked for.
    }
  }
  ~BatchesAhead() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  BatchesAhead(const BatchesAhead&) = delete;
  BatchesAhead& operator=(const BatchesAhead&) = delete;

  // The next batch, valid until the next call, or null after the last.
  Batch* Next() {
    if (!thread_.joinable()) {
      if (ended_) return nullptr;
      ended_ = !fill_(batches_[0]);
      return &batches_[0];
    }
    std::unique_lock lock(mutex_);
    if (held_ >= 0) {
      ready_[held_] = false;  // handed back to be filled again
      held_ = -1;
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return ready_[next_] || ended_; });
    if (!ready_[next_]) {
      if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
      return nullptr;
    }
    held_ = next_;
    next_ ^= 1;
    return &batches_[held_];
  }

 private:
  void Run() {
    for (int k = 0;; k ^= 1) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !ready_[k]; });
        if (stop_) return;
      }
      bool more = false;
      std::exception_ptr error;
      try {
        more = fill_(batches_[k]);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        if (error) {
          error_ = error;
        } else {
          ready_[k] = true;
        }
        ended_ = error || !more;
      }
      changed_.notify_all();
      if (error || !more) return;
    }
  }

  Fill fill_;
  Batch batches_[2];
  bool ready_[2] = {false, false};  // filled, not yet handed back
  bool ended_ = false;  // nothing comes after the ready batches
  std::exception_ptr error_;  // thrown where the next batch would have come
  bool stop_ = false;
  int next_ = 0;
  int held_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace glossmill
