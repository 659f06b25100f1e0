// The instance lock between real processes (the helper program plays the
// other start), where the lock and the socket are put, and which argument
// a second start forwards.
#include "frontend/platform/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/frontend/test_support.h"
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wgmq {
namespace {

using test::ScopedEnv;

using test::EnsureCoreApplication;
using test::WaitUntil;

// The helper program in its "lock" mode: another start of the program.
struct OtherStart {
  // Both signals are connected before the helper starts, so no output and no end is missed. They
  // are only delivered while an event loop runs, which WaitUntil provides. Output builds up in
  // `out` piece by piece.
  OtherStart() {
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [this] { out += process.readAllStandardOutput(); });
    QObject::connect(&process, &QProcess::finished, [this] { ended = true; });
    process.start(QStringLiteral(WGMQ_TEST_HELPER), {QStringLiteral("lock")});
  }
  // A helper still running here is killed and waited for, up to 10 s. This way a failed assertion
  // cannot leave a process holding the lock while the next case or test runs.
  ~OtherStart() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(10000);
    }
  }
  // "locked" or "busy", once it has tried.
  QByteArray Outcome() {
    // Returns once a whole line has arrived or the helper has ended. If WaitUntil gives up after
    // its default 10 s, the partial output is returned and fails the caller's comparison.
    WaitUntil([&] { return out.endsWith('\n') || ended; });
    return out.trimmed();
  }
  // The test ends the helper by closing its standard input. Returns false when the helper has not
  // finished within WaitUntil's default 10 s.
  bool End() {
    process.closeWriteChannel();
    return WaitUntil([&] { return ended; });
  }

  QProcess process;
  QByteArray out;
  // Set only from the finished signal, so it changes only while events are being processed.
  bool ended = false;
};


// Every path is computed inside folders of this suite's own, so that a
// wgmq running on the machine, or a parallel test run, is not touched.
class SingleInstanceTest : public testing::Test {
 protected:
  // Runs once per suite. The two folders are created first, so the ScopedEnv objects can point
  // XDG_RUNTIME_DIR and TMPDIR at them. The ScopedEnv objects record the previous values and
  // restore them in TearDownTestSuite.
  static void SetUpTestSuite() {
    EnsureCoreApplication();
    runtimeDir_ = new QTemporaryDir;
    tempDir_ = new QTemporaryDir;
    runtimeEnv_ = new ScopedEnv("XDG_RUNTIME_DIR",
                                QFile::encodeName(runtimeDir_->path()));
    tempEnv_ = new ScopedEnv("TMPDIR", QFile::encodeName(tempDir_->path()));
  }
  // Deletes in reverse order of creation: the environment is restored before the folders it
  // pointed to are removed.
  static void TearDownTestSuite() {
    delete tempEnv_;
    delete runtimeEnv_;
    delete tempDir_;
    delete runtimeDir_;
  }
  // QTemporaryDir can fail to create its folder. Each test stops here rather than computing paths
  // in an unknown place.
  void SetUp() override {
    ASSERT_TRUE(runtimeDir_->isValid());
    ASSERT_TRUE(tempDir_->isValid());
  }

  static QString Runtime() { return runtimeDir_->path(); }
  static QString Temp() { return tempDir_->path(); }

  static inline QTemporaryDir* runtimeDir_ = nullptr;
  static inline QTemporaryDir* tempDir_ = nullptr;
  static inline ScopedEnv* runtimeEnv_ = nullptr;
  static inline ScopedEnv* tempEnv_ = nullptr;
};

// The caption has two blanks before "Ver.", which the "one blank instead of two" case below
// depends on.
const QString kCaption = QString::fromUtf8("glossmill支援ソフト  Ver.0.8.1.92");

// An empty XDG_RUNTIME_DIR is treated like an unset one. Both fall back to TMPDIR and add the
// effective uid to the lock name, e.g. uid 1000 gives Temp()+"/myMutex9090909090-1000.lock". The
// socket always sits beside the lock, in the same folder.
TEST_F(SingleInstanceTest, FilesGoToTheRuntimeFolderElseTheTempFolder) {
  const QString uid = QString::number(::geteuid());
  const struct {
    const char* name;
    std::optional<QByteArray> xdg;
    QString lock;
    QString folder;
  } cases[] = {
      {"runtime folder set", QFile::encodeName(Runtime()),
       Runtime() + "/myMutex9090909090.lock", Runtime()},
      {"runtime folder empty", QByteArray(""),
       Temp() + "/myMutex9090909090-" + uid + ".lock", Temp()},
      {"runtime folder unset", std::nullopt,
       Temp() + "/myMutex9090909090-" + uid + ".lock", Temp()},
  };
  // Anchored at both ends: "wgmq-", the uid, "-", then exactly 16 lowercase hex digits and nothing
  // else.
  const QRegularExpression socketName("^wgmq-" + uid + "-[0-9a-f]{16}$");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scoped to one iteration, so each case starts from the suite's runtime folder again.
    ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdg);
    EXPECT_EQ(InstanceLockPath(), c.lock);
    const QFileInfo socket(ForwardSocketPath("TForm1", kCaption));
    EXPECT_EQ(socket.path(), c.folder);
    EXPECT_TRUE(socketName.match(socket.fileName()).hasMatch())
        << socket.fileName().toStdString();
  }
}

// Class and caption are compared without regard to case, but every other character counts, even
// one blank. The last case shows that the two parts are kept apart: "TForm1"+"x" and "TForm1x"+""
// must give different paths.
TEST_F(SingleInstanceTest, SocketPathFindsOnlyTheSameWindow) {
  const QString otherVersion =
      QString::fromUtf8("glossmill支援ソフト  Ver.0.8.1.93");
  const QString oneBlank = QString::fromUtf8("glossmill支援ソフト Ver.0.8.1.92");
  const struct {
    const char* name;
    QString classA, captionA, classB, captionB;
    bool same;
  } cases[] = {
      {"identical", "TForm1", kCaption, "TForm1", kCaption, true},
      {"caption in other case", "TForm1", kCaption, "TForm1",
       kCaption.toUpper(), true},
      {"class in other case", "TForm1", kCaption, "tform1", kCaption, true},
      {"other version", "TForm1", kCaption, "TForm1", otherVersion, false},
      {"one blank instead of two", "TForm1", kCaption, "TForm1", oneBlank,
       false},
      {"other class", "TForm1", kCaption, "TForm2", kCaption, false},
      {"text moved between class and caption", "TForm1", "x", "TForm1x", "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ForwardSocketPath(c.classA, c.captionA) ==
                  ForwardSocketPath(c.classB, c.captionB),
              c.same);
  }
}

// A caption 20 times longer gives a path of the same length. So the name holds a fixed-size
// digest, not the caption itself, which keeps it short however long the caption is.
TEST_F(SingleInstanceTest, SocketPathStaysShortForLongCaptions) {
  const QString path = ForwardSocketPath("TForm1", kCaption.repeated(20));
  EXPECT_EQ(QFileInfo(path).path(), Runtime());
  EXPECT_EQ(path.size(), ForwardSocketPath("TForm1", kCaption).size());
}

// No fixture is needed: only argv is read. nullopt appears only when nothing follows the program
// name. An empty argument is still forwarded, and bytes that are not UTF-8 come back exactly as
// given.
TEST(ForwardedArgumentTest, IsTheFirstArgumentsBytesUnchanged) {
  const struct {
    const char* name;
    std::vector<const char*> argv;
    std::optional<QByteArray> expected;
  } cases[] = {
      {"no argument", {"wgmq"}, std::nullopt},
      {"path with Japanese name and blank",
       {"wgmq", "/home/u/辞書 データ/広辞苑"},
       QByteArray("/home/u/辞書 データ/広辞苑")},
      {"first of several", {"wgmq", "first", "second"}, QByteArray("first")},
      {"empty argument", {"wgmq", ""}, QByteArray("")},
      {"bytes that are no UTF-8", {"wgmq", "/d/\x93\xfa\x96\x7b"},
       QByteArray("/d/\x93\xfa\x96\x7b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv = c.argv;
    // Terminated with a null pointer as a real argv is. The count passed excludes that terminator
    // because it is taken from c.argv.
    argv.push_back(nullptr);
    EXPECT_EQ(ForwardedArgument(static_cast<int>(c.argv.size()), argv.data()),
              c.expected);
  }
}

// Whether the helper exits by itself or is killed, the lock is free afterwards. A fresh
// InstanceLock here then succeeds and reports no error text.
TEST_F(SingleInstanceTest, LockGoesWithTheProcessThatHeldIt) {
  const struct {
    const char* name;
    std::function<void(OtherStart&)> end;
  } cases[] = {
      {"holder ends", [](OtherStart& other) { other.End(); }},
      {"holder is killed",
       [](OtherStart& other) {
         other.process.kill();
         WaitUntil([&] { return other.ended; });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OtherStart other;
    // The helper must hold the lock first; otherwise the failed TryAcquire below would prove
    // nothing.
    ASSERT_EQ(other.Outcome(), "locked");
    {
      // Kept in an inner scope so this failed attempt is gone before the holder ends.
      InstanceLock second;
      EXPECT_FALSE(second.TryAcquire());
    }
    c.end(other);
    ASSERT_TRUE(other.ended);
    InstanceLock next;
    QString error;
    // Passing `error` shows the lock was checked normally: an empty text means no fallback case
    // was taken.
    EXPECT_TRUE(next.TryAcquire(&error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
}

TEST_F(SingleInstanceTest, LockStaysWithTheRunningInstanceNotItsChildren) {
  auto running = std::make_unique<InstanceLock>();
  ASSERT_TRUE(running->TryAcquire());
  EXPECT_TRUE(running->TryAcquire());  // asking again changes nothing

  // Also stands for the programs the running instance starts: they must
  // not inherit the lock along with the descriptor.
  OtherStart other;
  EXPECT_EQ(other.Outcome(), "busy");

  // Destroying the holder releases the lock within this same process, so the next InstanceLock
  // gets it while the helper still runs.
  running.reset();
  InstanceLock next;
  EXPECT_TRUE(next.TryAcquire());
  EXPECT_TRUE(other.End());
}

// For each case the lock file cannot be opened as a normal file. TryAcquire still returns true, so
// the program starts, but it fills `error`.
TEST_F(SingleInstanceTest, UncheckableLockStillLetsTheProgramStart) {
  // Creates a folder at the very path the lock file would take under "folder".
  ASSERT_TRUE(QDir(Runtime()).mkpath("folder/myMutex9090909090.lock"));
  ASSERT_TRUE(QDir(Runtime()).mkpath("link"));
  const QString target = Runtime() + "/link/elsewhere";
  // A symlink at the lock path points to a target that does not exist.
  ASSERT_TRUE(QFile::link(target, Runtime() + "/link/myMutex9090909090.lock"));
  const struct {
    const char* name;
    QString runtime;
  } cases[] = {
      {"folder missing", Runtime() + "/missing"},
      {"lock path is a folder", Runtime() + "/folder"},
      {"lock path is a symlink", Runtime() + "/link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
    InstanceLock lock;
    QString error;
    EXPECT_TRUE(lock.TryAcquire(&error));
    EXPECT_FALSE(error.isEmpty());
  }
  // The link's target must still not exist: taking the lock did not create a file through the
  // symlink.
  EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace wgmq
