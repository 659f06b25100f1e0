// The folder watcher: a thread that waits for files to appear in, vanish
// from or be renamed in the data folder and has its callback run on the
// window's thread.
//
// Only file names count: creating, deleting and renaming files directly in
// the folder. Writing to a file, touching it or changing its permissions
// wakes nothing, nor does anything done to a subfolder or inside one. The
// watch is inotify on the folder; the thread waits for it in slices of
// 100 ms and tests its terminate flag before each slice.
//
// Each report runs the callback exactly once, on the thread of the
// QCoreApplication, and the watching thread waits until it has run.
// Several changes close together may come as one report.
//
// When the watched folder itself is deleted, the kernel drops the watch:
// the thread goes on idling with nothing to watch until SetFolder names
// another folder. Removing an empty folder reports nothing; removing one
// with files in it reports their deletion first.
//
// A failing wait ends the thread body at once, silently: the folder is not
// watched for the rest of the run.
//
// All member functions are called on the main thread, which also creates
// and destroys the watcher.
#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace wgmq {

class TFileChangeNotification {
 public:
  using Callback = std::function<void(const QString& folder)>;

  // Created suspended: no thread runs until Start().
  explicit TFileChangeNotification(Callback onChanged);
  // Terminates the thread and waits for it, as Terminate() + WaitFor(),
  // but drops a callback still undelivered instead of running it.
  ~TFileChangeNotification();
  TFileChangeNotification(const TFileChangeNotification&) = delete;
  TFileChangeNotification& operator=(const TFileChangeNotification&) = delete;

  // Closes the current watch, if any, and watches `folder` instead (not
  // its subfolders). True: Folder() is `folder`. False (no such folder, a
  // file, no access, ...): nothing is watched any more, Folder() keeps the
  // old name and LastError() holds the errno. The thread keeps running
  // either way. A change of the old folder not yet delivered is dropped.
  // Pauses the thread itself when the caller has not.
  bool SetFolder(const QString& folder);
  void Start();
  // Pause() returns once the thread is no longer waiting on the watch and
  // will not again before the matching Resume(); the pauses nest. Neither
  // waits for a callback, so both may be called from the callback.
  void Pause();
  void Resume();
  // Asks the thread to end; WaitFor returns once it has: after at most the
  // slice it is waiting in, or a callback it has reported. On the main
  // thread WaitFor runs that callback itself rather than wait for the
  // event loop, so it cannot deadlock, even when called from the callback.
  // WaitFor without Terminate waits forever, as a thread's join does.
  void Terminate();
  void WaitFor();

  const QString& Folder() const { return folder_; }
  // The errno of the last SetFolder; 0 after a success.
  int LastError() const { return lastError_; }
  // Whether the thread has reported a change whose callback has not begun.
  bool CallbackPending() const;

 private:
  enum class Wake { kNothing, kChanged, kFailed };

  void Run();
  // Waits for the thread to end; `deliver`: runs a pending callback here,
  // else drops it.
  void Join(bool deliver);
  Wake WaitForChange(int fd);
  void RunPendingCallback();
  void WakeThread();

  Callback onChanged_;
  QString folder_;
  int lastError_ = 0;
  // Posts the callback requests to the main thread; deleting it discards
  // a request still queued.
  std::unique_ptr<QObject> relay_;
  std::thread thread_;
  int wakeFd_ = -1;  // eventfd: cuts a slice short for Pause and Terminate

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_. The thread reads fd_ only while busy_; SetFolder
  // replaces it only while paused and not busy_.
  int fd_ = -1;
  int pauses_ = 0;
  bool busy_ = false;
  bool terminated_ = false;
  bool finished_ = false;
  bool pending_ = false;  // a callback requested, not yet begun
  bool running_ = false;  // the callback is running
};

}  // namespace wgmq
