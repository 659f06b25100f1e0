// The folder watcher: a thread that waits for files to appear in or vanish
// from the data folder and has its callback run on the window's thread.
#pragma once

#include <QString>
#include <functional>

namespace wgmq {

class TFileChangeNotification {
 public:
  using Callback = std::function<void(const QString& folder)>;

  // Created suspended; the callback runs on the window's thread.
  explicit TFileChangeNotification(Callback onChanged);
  ~TFileChangeNotification();

  // Points the watcher at `folder`; only while it is suspended or paused.
  void SetFolder(const QString& folder);
  void Start();
  void Pause();
  void Resume();
  // Asks the thread to end; WaitFor returns once it has.
  void Terminate();
  void WaitFor();

  const QString& Folder() const { return folder_; }

 private:
  Callback onChanged_;
  QString folder_;
};

}  // namespace wgmq
