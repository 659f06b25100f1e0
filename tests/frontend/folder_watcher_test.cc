// The folder watcher on the real file system: which changes wake it and
// how fast, on which thread its callback runs, how it moves to another
// folder, and that closing it never hangs, not even while changes keep
// coming or a callback waits for the main thread.
#include "frontend/job/folder_watcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/frontend/test_support.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq {
namespace {

using Clock = std::chrono::steady_clock;
using test::WaitUntil;

// Long enough for a report of a change made before it to have arrived:
// the watcher wakes within a millisecond or so of the change.
constexpr int kQuietMs = 300;
// How long a reported change may take to reach the callback.
constexpr int kWakeMs = 1000;

// Ends the test program when a step hangs: a deadlock of the main thread
// cannot be reported from the main thread.
class Watchdog {
 public:
  // The constructor starts a thread that waits up to 20 seconds for the destructor to set done_.
  // If it never does, the thread prints the step's name and ends the process. A Watchdog is meant
  // to live exactly as long as the step it guards.
  explicit Watchdog(const char* step)
      : thread_([this, step] {
          std::unique_lock lock(mutex_);
          // With the predicate, wait_for returns false only when the 20 seconds pass with done_
          // still false. The predicate also covers spurious wakeups and a destructor that ran
          // before this thread began to wait.
          if (!done_cv_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            std::fprintf(stderr, "hung: %s\n", step);
            // abort rather than a failed assertion: gtest reports from the main thread, and that
            // is the thread that is stuck.
            std::abort();
          }
        }) {}
  // done_ is set under the mutex before the notify, so the waiting thread cannot miss it. The join
  // makes sure the thread has finished before mutex_ and done_cv_ are destroyed.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

// What one callback saw.
struct Call {
  QString folder;
  QThread* thread = nullptr;
  // steady_clock, so comparing this with a Clock::now() taken before a change gives a monotonic
  // latency.
  Clock::time_point at;
};

// A started watcher on `folder` that records its callbacks.
struct Watched {
  // The watcher's callback records a Call and then runs inCallback, if one is given. The result of
  // SetFolder is kept in setOk rather than asserted, so each test checks it with its own message.
  // Start runs only after the folder is set.
  explicit Watched(const QString& folder,
                   std::function<void()> inCallback = {})
      : watcher([this, inCallback](const QString& seen) {
          calls.push_back({seen, QThread::currentThread(), Clock::now()});
          if (inCallback) inCallback();
        }) {
    setOk = watcher.SetFolder(folder);
    watcher.Start();
  }
  // Runs before any member is destroyed: Terminate, then WaitFor, under a Watchdog. A close that
  // hangs aborts the program instead of blocking the whole suite.
  ~Watched() {
    Watchdog watchdog("closing the watcher");
    watcher.Terminate();
    watcher.WaitFor();
  }

  std::vector<Call> calls;
  bool setOk = false;
  TFileChangeNotification watcher;
};

// An ASSERT in a void helper returns only from this helper, not from the test. The file is closed
// when the QFile goes out of scope, after one byte has been written.
void MakeFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

void MakeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }

void Rename(const QString& from, const QString& to) {
  // Uses the POSIX rename, a single call that returns 0 on success. A file is moved into or out of
  // a folder without being copied.
  ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0)
      << from.toStdString();
}

// Runs the event loop for kQuietMs, so that any report can arrive.
void StayQuiet() { WaitUntil([] { return false; }, kQuietMs); }

// Waits for `done` WITHOUT running the event loop, so that a callback the
// watcher asks for stays pending.
bool WaitWithoutEvents(const std::function<bool()>& done, int ms = 5000) {
  // Spins with yield until done() holds, and returns false once ms milliseconds (5000 by default)
  // have passed.
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    std::this_thread::yield();
  }
  return true;
}

// Whole milliseconds from start to now, rounded down by duration_cast.
qint64 MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Another thread that creates and deletes files in `folder` until it is
// destroyed.
class FileChurn {
 public:
  // The thread cycles through 16 names, churn0 to churn15: the name is i % 16, so i = 17 uses
  // churn1. Each loop creates the file and then unlinks it. made_ counts loops, whether or not
  // open succeeded.
  explicit FileChurn(const QString& folder)
      : thread_([this, prefix = QFile::encodeName(folder + QStringLiteral("/churn"))] {
          // stop_ is read on each loop. The destructor sets it and joins the thread, so the churn
          // stops before the object goes away.
          for (int i = 0; !stop_; ++i) {
            const QByteArray path = prefix + QByteArray::number(i % 16);
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            // The fd is closed only if open succeeded. unlink runs either way.
            if (fd >= 0) ::close(fd);
            ::unlink(path.constData());
            ++made_;
          }
        }) {}
  ~FileChurn() {
    stop_ = true;
    thread_.join();
  }
  int Made() const { return made_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> made_{0};
  std::thread thread_;
};

class FolderWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // Creates the subfolder under the temporary dir and returns its path. The result of mkpath is
  // not checked, and a folder that already exists is fine. Each test passes names of its own.
  QString Folder(const QString& name) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(path);
    return path;
  }

  // Removes the whole tree when the fixture is destroyed, after the Watched locals of the test
  // body are gone.
  QTemporaryDir dir_;
};

// A change made in the watched folder (`folder`), possibly with a file
// from outside it (`outside`).
struct Change {
  const char* name;
  // prepare runs before the watcher starts, so what it does is not reported. act runs after Start
  // and is the change under test.
  std::function<void(const QString& folder, const QString& outside)> prepare;
  std::function<void(const QString& folder, const QString& outside)> act;
};

TEST_F(FolderWatcherTest, FileNameChangesWakeTheCallbackOnTheMainThread) {
  const auto none = [](const QString&, const QString&) {};
  const std::vector<Change> changes = {
      {"create a file", none, [](const QString& f, const QString&) { MakeFile(f + "/new.txt"); }},
      {"delete a file", [](const QString& f, const QString&) { MakeFile(f + "/old.txt"); },
       [](const QString& f, const QString&) { ASSERT_TRUE(QFile::remove(f + "/old.txt")); }},
      {"rename a file", [](const QString& f, const QString&) { MakeFile(f + "/a.txt"); },
       [](const QString& f, const QString&) { Rename(f + "/a.txt", f + "/b.txt"); }},
      {"move a file in", [](const QString&, const QString& o) { MakeFile(o + "/in.txt"); },
       [](const QString& f, const QString& o) { Rename(o + "/in.txt", f + "/in.txt"); }},
      {"move a file out", [](const QString& f, const QString&) { MakeFile(f + "/out.txt"); },
       [](const QString& f, const QString& o) { Rename(f + "/out.txt", o + "/out.txt"); }},
  };
  // All at once, each in a folder of its own: one wait covers them all.
  std::vector<std::unique_ptr<Watched>> watched;
  std::vector<QString> folders;
  std::vector<Clock::time_point> actedAt;
  // Each change gets its own watched and outside folder. actedAt is taken just before act, so the
  // latency measured below includes only the change and its delivery.
  for (size_t i = 0; i < changes.size(); ++i) {
    folders.push_back(Folder(QStringLiteral("watched%1").arg(i)));
    const QString outside = Folder(QStringLiteral("outside%1").arg(i));
    changes[i].prepare(folders[i], outside);
    watched.push_back(std::make_unique<Watched>(folders[i]));
    ASSERT_TRUE(watched[i]->setOk) << changes[i].name;
    actedAt.push_back(Clock::now());
    changes[i].act(folders[i], outside);
  }
  // The result is not asserted here: the per-change ASSERT_FALSE below names the change that
  // failed, through SCOPED_TRACE.
  WaitUntil([&] {
    for (const auto& w : watched) {
      if (w->calls.empty()) return false;
    }
    return true;
  }, kWakeMs);
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].name);
    ASSERT_FALSE(watched[i]->calls.empty());
    const Call& call = watched[i]->calls.front();
    EXPECT_EQ(call.folder, folders[i]);
    // The callback must run on the application's main thread, not on the watcher's own thread.
    EXPECT_EQ(call.thread, qApp->thread());
    EXPECT_LT(call.at - actedAt[i], std::chrono::milliseconds(kWakeMs));
  }
}

TEST_F(FolderWatcherTest, OneNewFileWakesExactlyOneCallbackPromptly) {
  const QString folder = Folder(QStringLiteral("data"));
  Watched w(folder);
  const Clock::time_point before = Clock::now();
  MakeFile(folder + "/dump.txt");
  ASSERT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
  const auto latency =
      std::chrono::duration_cast<std::chrono::microseconds>(w.calls.front().at - before);
  // Stores the measured latency in microseconds as a property of the test in gtest's output. The
  // cast is needed because RecordProperty takes an int.
  RecordProperty("wake_latency_us", static_cast<int>(latency.count()));
  // After the first report, waiting kQuietMs more checks that creating one file brings no second
  // callback.
  StayQuiet();
  EXPECT_EQ(w.calls.size(), 1u);
}

// Content, metadata and subfolder changes, and changes inside a subfolder, must not wake the
// callback. Only file names directly in the watched folder count.
TEST_F(FolderWatcherTest, OtherChangesWakeNothing) {
  const auto none = [](const QString&, const QString&) {};
  const auto withFile = [](const QString& f, const QString&) { MakeFile(f + "/old.txt"); };
  const auto withSub = [](const QString& f, const QString&) { MakeFolder(f + "/sub"); };
  const std::vector<Change> changes = {
      {"append to a file", withFile,
       [](const QString& f, const QString&) {
         QFile file(f + "/old.txt");
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("more");
       }},
      {"rewrite a file in place", withFile,
       [](const QString& f, const QString&) {
         QFile file(f + "/old.txt");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write("new");
       }},
      {"read a file", withFile,
       [](const QString& f, const QString&) {
         QFile file(f + "/old.txt");
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         file.readAll();
       }},
      {"chmod a file", withFile,
       [](const QString& f, const QString&) {
         // Changes the mode bits only; the name and the contents stay.
         ASSERT_EQ(::chmod(QFile::encodeName(f + "/old.txt").constData(), 0600), 0);
       }},
      {"touch a file", withFile,
       [](const QString& f, const QString&) {
         const QByteArray path = QFile::encodeName(f + "/old.txt");
         // Null times set both the access and modification times to now, so only the timestamps
         // change.
         ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), nullptr, 0), 0);
       }},
      {"create a subfolder", none,
       [](const QString& f, const QString&) { MakeFolder(f + "/sub"); }},
      {"rename a subfolder", withSub,
       [](const QString& f, const QString&) { Rename(f + "/sub", f + "/renamed"); }},
      {"remove a subfolder", withSub,
       [](const QString& f, const QString&) { ASSERT_TRUE(QDir(f).rmdir("sub")); }},
      {"move a subfolder in", [](const QString&, const QString& o) { MakeFolder(o + "/sub"); },
       [](const QString& f, const QString& o) { Rename(o + "/sub", f + "/sub"); }},
      {"create a file in a subfolder", withSub,
       [](const QString& f, const QString&) { MakeFile(f + "/sub/new.txt"); }},
      {"delete a file in a subfolder",
       [](const QString& f, const QString&) {
         MakeFolder(f + "/sub");
         MakeFile(f + "/sub/old.txt");
       },
       [](const QString& f, const QString&) { ASSERT_TRUE(QFile::remove(f + "/sub/old.txt")); }},
  };
  std::vector<std::unique_ptr<Watched>> watched;
  std::vector<QString> folders;
  for (size_t i = 0; i < changes.size(); ++i) {
    folders.push_back(Folder(QStringLiteral("watched%1").arg(i)));
    const QString outside = Folder(QStringLiteral("outside%1").arg(i));
    changes[i].prepare(folders[i], outside);
    watched.push_back(std::make_unique<Watched>(folders[i]));
    ASSERT_TRUE(watched[i]->setOk) << changes[i].name;
    changes[i].act(folders[i], outside);
  }
  // One shared quiet period for all watchers, since all the changes were made in the loop above.
  StayQuiet();
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_TRUE(watched[i]->calls.empty()) << changes[i].name;
  }
  // Each watcher was awake all along: a new file still reaches it.
  for (size_t i = 0; i < changes.size(); ++i) MakeFile(folders[i] + "/control.txt");
  // If a watcher had stopped after an ignored change, control.txt would go unreported and this
  // wait would time out.
  EXPECT_TRUE(WaitUntil([&] {
    for (const auto& w : watched) {
      if (w->calls.empty()) return false;
    }
    return true;
  }, kWakeMs));
}

// SetFolder with and without the Pause/Resume around it that the window
// does.
TEST_F(FolderWatcherTest, AnotherFolderReplacesTheOldOne) {
  // The flag goes into the folder names, so the paused round and the unpaused round never share a
  // folder.
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "not paused");
    const QString old = Folder(QStringLiteral("old%1").arg(paused));
    const QString next = Folder(QStringLiteral("next%1").arg(paused));
    Watched w(old);
    if (paused) w.watcher.Pause();
    EXPECT_TRUE(w.watcher.SetFolder(next));
    if (paused) w.watcher.Resume();
    // After a successful switch, Folder reports the new path and LastError is 0.
    EXPECT_EQ(w.watcher.Folder(), next);
    EXPECT_EQ(w.watcher.LastError(), 0);

    // A file created in the old folder after the switch must not be reported.
    MakeFile(old + "/left.txt");
    StayQuiet();
    EXPECT_TRUE(w.calls.empty());
    MakeFile(next + "/new.txt");
    ASSERT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
    EXPECT_EQ(w.calls.front().folder, next);
  }
}

// The change is made, and its callback requested, before the switch. It must be discarded, not
// delivered after the switch with the old folder.
TEST_F(FolderWatcherTest, AChangeOfTheOldFolderNotYetDeliveredIsDropped) {
  const QString old = Folder(QStringLiteral("old"));
  const QString next = Folder(QStringLiteral("next"));
  Watched w(old);
  MakeFile(old + "/new.txt");
  // Does not run the event loop, so the requested callback stays queued until the switch below.
  ASSERT_TRUE(WaitWithoutEvents([&] { return w.watcher.CallbackPending(); }));
  {
    // Pause must not wait for the callback, which needs this thread.
    Watchdog watchdog("Pause with a callback pending");
    w.watcher.Pause();
    EXPECT_TRUE(w.watcher.SetFolder(next));
    w.watcher.Resume();
  }
  // Runs the event loop: the queued callback for the old folder would run now if it had been kept.
  StayQuiet();
  EXPECT_TRUE(w.calls.empty());
  MakeFile(next + "/new.txt");
  ASSERT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
  EXPECT_EQ(w.calls.front().folder, next);
}

TEST_F(FolderWatcherTest, AFolderThatCannotBeWatchedLeavesNothingWatched) {
  // A path that SetFolder must refuse, and the errno that LastError must then report.
  struct Bad {
    const char* name;
    QString path;
    int error;
  };
  const QString file = dir_.filePath(QStringLiteral("plain.txt"));
  MakeFile(file);
  std::vector<Bad> bads = {
      {"missing folder", dir_.filePath(QStringLiteral("missing")), ENOENT},
      {"empty name", QString(), ENOENT},
      {"a file", file, ENOTDIR},
  };
  // The superuser may watch any folder.
  const QString locked = Folder(QStringLiteral("locked"));
  // Permission bits do not stop root, so the "no access" case is added only for other users.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    bads.push_back({"no access", locked, EACCES});
  }
  for (size_t i = 0; i < bads.size(); ++i) {
    SCOPED_TRACE(bads[i].name);
    const QString good = Folder(QStringLiteral("good%1").arg(i));
    Watched w(good);
    EXPECT_FALSE(w.watcher.SetFolder(bads[i].path));
    // On failure Folder still reports the previous path, yet the file made below must not be
    // reported from it.
    EXPECT_EQ(w.watcher.LastError(), bads[i].error);
    EXPECT_EQ(w.watcher.Folder(), good);

    MakeFile(good + "/new.txt");
    StayQuiet();
    EXPECT_TRUE(w.calls.empty());
    // The thread runs on and takes up the next folder.
    const QString next = Folder(QStringLiteral("next%1").arg(i));
    // A good SetFolder after a failed one takes effect: the thread is still running.
    ASSERT_TRUE(w.watcher.SetFolder(next));
    MakeFile(next + "/new.txt");
    EXPECT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
  }
  ::chmod(QFile::encodeName(locked).constData(), 0700);
}

// CPU time used by the whole process, in milliseconds. For example, 2 s and 500000000 ns give
// 2500.0.
double ProcessCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// After the watched folder is deleted, the watcher must neither report nor burn CPU, and must
// still accept a new folder.
TEST_F(FolderWatcherTest, ARemovedFolderLeavesTheWatcherIdle) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "with a file" : "empty");
    const QString folder = Folder(QStringLiteral("doomed%1").arg(withFile));
    if (withFile) MakeFile(folder + "/dump.txt");
    Watched w(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The deleted file is reported; the folder itself is not a file.
    if (withFile) {
      EXPECT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
    }
    const size_t reported = w.calls.size();
    const double cpuBefore = ProcessCpuMs();
    StayQuiet();
    // Less than 150 ms of process CPU time over a 300 ms quiet period. A thread that loops on a
    // vanished folder would use far more.
    EXPECT_LT(ProcessCpuMs() - cpuBefore, kQuietMs / 2.0) << "the thread spins";
    // Any change once the folder is gone is not reported.
    EXPECT_EQ(w.calls.size(), reported);

    const QString next = Folder(QStringLiteral("next%1").arg(withFile));
    ASSERT_TRUE(w.watcher.SetFolder(next));
    MakeFile(next + "/new.txt");
    // Compared with reported, since the deletion round may already have recorded a call.
    EXPECT_TRUE(WaitUntil([&] { return w.calls.size() > reported; }, kWakeMs));
  }
}

TEST_F(FolderWatcherTest, SwitchingFoldersWhileChangesKeepComingNeverHangs) {
  const QString one = Folder(QStringLiteral("one"));
  const QString two = Folder(QStringLiteral("two"));
  Watched w(one);
  FileChurn churnOne(one);
  FileChurn churnTwo(two);
  Watchdog watchdog("switching folders");
  // Even i switches to two and odd i to one, so the first switch leaves the starting folder. Both
  // folders are changing all the time.
  for (int i = 0; i < 200; ++i) {
    w.watcher.Pause();
    ASSERT_TRUE(w.watcher.SetFolder(i % 2 ? one : two));
    w.watcher.Resume();
    // Now and then let a callback through, so that some switches meet one
    // pending and some one running.
    if (i % 10 == 0) QCoreApplication::processEvents();
  }
  // After the storm of switches, changes still reach the callback.
  EXPECT_TRUE(WaitUntil([&] { return !w.calls.empty(); }, kWakeMs));
}

// Terminate + WaitFor on the main thread in the states the watcher can be
// in when the window closes.
TEST_F(FolderWatcherTest, TerminateAndWaitForReturnPromptly) {
  struct Case {
    const char* name;
    bool churn;          // another thread keeps changing files
    bool pending;        // a callback waits for the main thread
  };
  const Case cases[] = {
      {"idle", false, false},
      {"changes keep coming", true, false},
      {"callback pending", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = Folder(QString::fromLatin1(c.name));
    Watched w(folder);
    std::unique_ptr<FileChurn> churn;
    if (c.churn) {
      churn = std::make_unique<FileChurn>(folder);
      // Waits until more than 100 files have been made, so changes are really flowing when
      // Terminate is called.
      ASSERT_TRUE(WaitWithoutEvents([&] { return churn->Made() > 100; }));
    }
    if (c.pending) {
      MakeFile(folder + "/new.txt");
      ASSERT_TRUE(WaitWithoutEvents([&] { return w.watcher.CallbackPending(); }));
    }
    Watchdog watchdog("Terminate + WaitFor");
    const Clock::time_point start = Clock::now();
    w.watcher.Terminate();
    w.watcher.WaitFor();
    // The Watchdog catches a real hang; this bound also catches a slow close.
    EXPECT_LT(MsSince(start), 500);
    if (c.pending) {
      // WaitFor ran it, here, once.
      ASSERT_EQ(w.calls.size(), 1u);
      EXPECT_EQ(w.calls.front().thread, qApp->thread());
      // The callback ran once inside WaitFor; running the event loop must not deliver it a second
      // time.
      StayQuiet();
      EXPECT_EQ(w.calls.size(), 1u);
    }
  }
}

// The callback itself calls Terminate and then WaitFor on its own watcher. waitedMs stays -1 until
// that has returned.
TEST_F(FolderWatcherTest, TerminateAndWaitForFromWithinTheCallback) {
  const QString folder = Folder(QStringLiteral("data"));
  TFileChangeNotification* watcher = nullptr;
  qint64 waitedMs = -1;
  Watched w(folder, [&] {
    const Clock::time_point start = Clock::now();
    watcher->Terminate();
    watcher->WaitFor();
    waitedMs = MsSince(start);
  });
  // Set after construction, which is safe because the callback can only run once a file has been
  // made, below.
  watcher = &w.watcher;
  Watchdog watchdog("WaitFor in the callback");
  MakeFile(folder + "/new.txt");
  ASSERT_TRUE(WaitUntil([&] { return waitedMs >= 0; }, kWakeMs));
  EXPECT_LT(waitedMs, 500);
  // After Terminate no further callback comes: after.txt is not reported. The Watched destructor
  // then calls Terminate and WaitFor a second time.
  MakeFile(folder + "/after.txt");
  StayQuiet();
  EXPECT_EQ(w.calls.size(), 1u);
}

// Only the destructor runs here, with no Terminate or WaitFor. The queued callback must never run,
// since it refers to calls after the watcher is gone.
TEST_F(FolderWatcherTest, DestroyingWithACallbackPendingDropsIt) {
  const QString folder = Folder(QStringLiteral("data"));
  int calls = 0;
  {
    TFileChangeNotification watcher([&](const QString&) { ++calls; });
    ASSERT_TRUE(watcher.SetFolder(folder));
    watcher.Start();
    MakeFile(folder + "/new.txt");
    ASSERT_TRUE(WaitWithoutEvents([&] { return watcher.CallbackPending(); }));
    Watchdog watchdog("destroying the watcher");
    // Destroyed here.
  }
  // Runs the event loop, where a callback kept past destruction would be delivered.
  StayQuiet();
  EXPECT_EQ(calls, 0);
}

class FolderWatcherWindowTest : public test::WindowTest {};

// The window, given a data folder through OpenProfileFolder, logs an entry made of the folder path
// and a fixed suffix when a file appears there.
TEST_F(FolderWatcherWindowTest, TheWindowLogsAChangeOfItsDataFolder) {
  Start();
  const QString folder = MakeFolder(QStringLiteral("dumps"));
  form().OpenProfileFolder(folder);
  ASSERT_EQ(form().DataFolder, folder);
  MakeFile(folder + "/dump.txt");
  const QString entry = folder + QStringLiteral(" :ファイル変更キャッチ");
  // On failure, prints every log entry joined with '|'.
  EXPECT_TRUE(WaitUntil([&] { return LogEntries().contains(entry); }, kWakeMs))
      << LogEntries().join(u'|').toStdString();
  Close();
}

}  // namespace
}  // namespace wgmq
