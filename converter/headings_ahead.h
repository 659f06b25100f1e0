// The heading dumps, read on a second thread while the body dumps are
// converted. Their lists are looked at only by the index dumps, which come
// after every heading dump, and reading them touches nothing but the lists;
// so the run goes exactly as on one thread, with the heading dumps' time
// hidden behind the body's. The lists are filled in the order of the dumps,
// and what came of each dump is told in its own place in the run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "converter/dump_file.h"
#include "converter/index/heading_list.h"

namespace glossmill {

class HeadingsAhead {
 public:
  struct Dump {
    size_t place;  // the dump's place in the run's order
    int id;
    std::string path;
  };

  // Starts reading `dumps`, in their order, into `lists`, which nothing else
  // may touch until the result of the last dump has been taken. Without a
  // thread to be had, nothing is read ahead.
  HeadingsAhead(std::vector<Dump> dumps, HeadingLists& lists);
  // Waits for the reading to end.
  ~HeadingsAhead();
  HeadingsAhead(const HeadingsAhead&) = delete;
  HeadingsAhead& operator=(const HeadingsAhead&) = delete;

  // What came of the dump in `place`, once it has been read; nothing when it
  // is not read ahead (the caller then reads it itself). The reading stops
  // at the first dump that fails, as the run does.
  std::optional<DumpResult> Take(size_t place);

 private:
  void Run();

  const std::vector<Dump> dumps_;
  HeadingLists& lists_;
  std::vector<DumpResult> results_;
  size_t read_ = 0;       // dumps read so far
  bool finished_ = false;  // nothing more will be read
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace glossmill
