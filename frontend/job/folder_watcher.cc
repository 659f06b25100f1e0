#include "frontend/job/folder_watcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QThread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "frontend/shell/main_window.h"

namespace wgmq {

namespace {

constexpr int kSliceMs = 100;

// What a file name change looks like. IN_MOVED_FROM and IN_MOVED_TO also
// cover files moved in from or out to another folder. IN_ONLYDIR makes a
// file given as the folder fail, as it fails on Windows.
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// IN_DELETE_SELF and IN_IGNORED of a removed folder count for nothing: no
// event follows them, so the slices simply time out from then on.
bool CountsAsChange(uint32_t mask) {
  // Events were lost: one of them may have been a file name change.
  if (mask & IN_Q_OVERFLOW) return true;
  if (mask & IN_ISDIR) return false;
  return (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) != 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

TFileChangeNotification::TFileChangeNotification(Callback onChanged)
    : onChanged_(std::move(onChanged)), relay_(std::make_unique<QObject>()) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    relay_->moveToThread(app->thread());
  }
  // Without it a slice simply runs its full 100 ms.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TFileChangeNotification::~TFileChangeNotification() {
  Terminate();
  // The owner is going away: a report still undelivered is dropped, never
  // run on a half-destroyed window.
  Join(false);
  // The thread has ended: nothing posts to the relay any more, and a
  // request it still has queued goes with it.
  relay_.reset();
  CloseFd(fd_);
  CloseFd(wakeFd_);
}

bool TFileChangeNotification::SetFolder(const QString& folder) {
  Pause();
  std::unique_lock lock(mutex_);
  CloseFd(fd_);
  // The report was about the folder just left; the caller refreshes for
  // the new one anyway.
  if (pending_) {
    pending_ = false;
    changed_.notify_all();
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const bool watching =
      fd >= 0 && ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), kWatchMask) >= 0;
  if (watching) {
    fd_ = fd;
    folder_ = folder;
    lastError_ = 0;
  } else {
    lastError_ = errno;
    if (fd >= 0) ::close(fd);
  }
  lock.unlock();
  Resume();
  return watching;
}

void TFileChangeNotification::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void TFileChangeNotification::Pause() {
  std::unique_lock lock(mutex_);
  ++pauses_;
  WakeThread();
  changed_.wait(lock, [this] { return !busy_; });
}

void TFileChangeNotification::Resume() {
  std::lock_guard lock(mutex_);
  if (pauses_ > 0) --pauses_;
  changed_.notify_all();
}

void TFileChangeNotification::Terminate() {
  std::lock_guard lock(mutex_);
  terminated_ = true;
  changed_.notify_all();
  WakeThread();
}

void TFileChangeNotification::WaitFor() {
  // Elsewhere than on the main thread the event loop runs the callback.
  Join(relay_ && QThread::currentThread() == relay_->thread());
}

void TFileChangeNotification::Join(bool deliver) {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  while (!finished_) {
    if (pending_ && !deliver) {
      pending_ = false;
      changed_.notify_all();
    } else if (pending_) {
      lock.unlock();
      RunPendingCallback();
      lock.lock();
      continue;
    }
    changed_.wait(lock);
  }
  lock.unlock();
  thread_.join();
  // A report the thread stopped waiting for when it was terminated.
  if (deliver) {
    RunPendingCallback();
  } else {
    lock.lock();
    pending_ = false;
  }
}

bool TFileChangeNotification::CallbackPending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

void TFileChangeNotification::WakeThread() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  // A full counter already wakes the thread; nothing is lost.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void TFileChangeNotification::Run() {
  std::unique_lock lock(mutex_);
  while (!terminated_) {
    if (pauses_ > 0) {
      changed_.wait(lock);
      continue;
    }
    const int fd = fd_;
    busy_ = true;
    lock.unlock();
    const Wake wake = WaitForChange(fd);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    if (wake == Wake::kFailed) break;
    if (wake != Wake::kChanged) continue;
    pending_ = true;
    changed_.notify_all();  // a WaitFor on the main thread runs it
    lock.unlock();
    QMetaObject::invokeMethod(relay_.get(), [this] { RunPendingCallback(); },
                              Qt::QueuedConnection);
    lock.lock();
    // Terminate lets the thread end without the callback: WaitFor runs it
    // then, also when WaitFor is called from within the callback itself.
    changed_.wait(lock, [this] { return (!pending_ && !running_) || terminated_; });
  }
  finished_ = true;
  changed_.notify_all();
}

// One slice: waits up to 100 ms for the watch (or only for a wake-up when
// nothing is watched) and reads every event that has come.
TFileChangeNotification::Wake TFileChangeNotification::WaitForChange(int fd) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLIN, 0}};
  const int result = ::poll(fds, fd >= 0 ? 2 : 1, kSliceMs);
  if (result < 0) return errno == EINTR ? Wake::kNothing : Wake::kFailed;
  if (fds[0].revents & POLLIN) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = ::read(wakeFd_, &count, sizeof count);
  }
  if (fd < 0 || fds[1].revents == 0) return Wake::kNothing;
  if (fds[1].revents & (POLLERR | POLLNVAL)) return Wake::kFailed;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    if (size < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      return Wake::kFailed;
    }
    if (size == 0) return Wake::kFailed;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= size;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      changed = changed || CountsAsChange(event.mask);
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return changed ? Wake::kChanged : Wake::kNothing;
}

void TFileChangeNotification::RunPendingCallback() {
  std::unique_lock lock(mutex_);
  if (!pending_) return;
  pending_ = false;
  running_ = true;
  const QString folder = folder_;
  lock.unlock();
  if (onChanged_) onChanged_(folder);
  lock.lock();
  running_ = false;
  changed_.notify_all();
}

void TForm1::OnFolderChanged(const QString& folder) {
  AddDebugLog(folder + QStringLiteral(" :ファイル変更キャッチ"));
  RefreshDumpList(false);
}

}  // namespace wgmq
