/*
 * A worker thread reads the heading dumps one by one and publishes each result under the mutex.
 * Take waits on the condition variable until the dump asked for has been read or the reading has
 * ended. read_ only grows, so a result once published stays put.
 */
#include "converter/headings_ahead.h"

#include <system_error>

namespace glossmill {

HeadingsAhead::HeadingsAhead(std::vector<Dump> dumps, HeadingLists& lists)
    : dumps_(std::move(dumps)), lists_(lists) {
  results_.resize(dumps_.size());
  if (dumps_.empty()) {
    finished_ = true;
    return;
  }
  try {
    thread_ = std::thread(&HeadingsAhead::Run, this);
  } catch (const std::system_error&) {
    // Without a thread, finished_ with read_ at 0 makes every Take return nothing, so the caller
    // reads each dump itself.
    finished_ = true;
  }
}

HeadingsAhead::~HeadingsAhead() {
  if (thread_.joinable()) thread_.join();
}

void HeadingsAhead::Run() {
  for (size_t k = 0; k < dumps_.size(); ++k) {
    const Dump& dump = dumps_[k];
    // The thread is itself the reading ahead: no third one for the file.
    DumpResult result = ReadDumpFile(dump.path, /*readAhead=*/false, [&](LineReader& lines) {
      return ReadHeadingDump(lines, dump.id, lists_);
    });
    const bool failed = result.first != FirstLine::kOk || result.status != kSuccess ||
                        result.outOfMemory || result.readFailed;
    {
      std::lock_guard lock(mutex_);
      results_[k] = result;
      read_ = k + 1;
      finished_ = failed || read_ == dumps_.size();
    }
    changed_.notify_all();
    if (failed) return;
  }
}

std::optional<DumpResult> HeadingsAhead::Take(size_t place) {
  size_t k = 0;
  while (k < dumps_.size() && dumps_[k].place != place) ++k;
  if (k == dumps_.size()) return std::nullopt;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return read_ > k || finished_; });
  // The reading stopped at an earlier dump's failure, before this dump was read.
  if (read_ <= k) return std::nullopt;
  return results_[k];
}

}  // namespace glossmill
