// go.bat run for real: the built runner wgmq-batch, /bin/sh, the template
// bat-base.src from the build tree, and a stand-in converter (a sh script
// each test writes) that records how it was started. Once the real
// converter turns the sample book into its word list.
#include "frontend/platform/batch_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

#include "frontend/platform/cp932_codec.h"
#include "tests/frontend/test_support.h"

namespace wgmq {
namespace {

using test::ScopedEnv;

// One minute bounds every wait in this file: the runner's end in Finish, the kill in the
// destructor, and each WaitUntil.
constexpr int kDeadlineMs = 60000;

// Files written by other processes send no event: a ticking timer makes
// the event loop look at the condition again.
bool WaitUntil(const std::function<bool()>& done) {
  // The timer stays alive until this function returns, so it ticks every 10 ms for the whole wait.
  QTimer tick;
  tick.start(10);
  return test::WaitUntil(done, kDeadlineMs);
}
// Start of the runner's closing line ("the batch has ended (exit code "); tests append the number
// and ")" to check a given status, e.g. kEnded + "2)".
const QString kEnded = QStringLiteral("バッチが終了しました (終了コード ");

// A file that cannot be opened reads as empty bytes, so checks on files that were never written
// compare against empty instead of failing here.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString ReadText(const QString& path) { return QString::fromUtf8(ReadBytes(path)); }

// The lines of a file written one item a line.
QStringList ReadLines(const QString& path) {
  QStringList lines = ReadText(path).split(u'\n');
  // The final LF leaves one empty piece, which is dropped: "a\nb\n" gives ["a", "b"], a file
  // holding only "\n" gives [""], and a missing file gives [].
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Fails when the file cannot be opened or the write is short; the execute bits are added after
// writing so the scripts can be started by their path.
bool WriteBytes(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  if (executable) {
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }
  return true;
}

// A text in single quotes for a sh script the test writes.
QString ShQuoted(QString text) {
  // Each ' becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s' and sh reads it
  // back unchanged.
  return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// As the window quotes a go.bat value.
QString BatQuoted(QString text) { return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"'; }


// The values the window puts into go.bat, before quoting.
struct GoBat {
  bool echoOff = true;
  QString args;
  QString dataFolder;
  QString glossmillExe;
  // "0" keeps kanaflip from running unless a test sets "1".
  QString kanaflipEnable = QStringLiteral("0");
  QString kanaflipExe;
  QString linkweldExe;
  // Holds a blank so that kanaflip's second argument shows whether the value arrives whole.
  QString meCabDir = QStringLiteral("/opt/me cab/bin/mecab");
  // Non-ASCII by default, so every run also checks that a CP932-encoded name comes back out
  // intact.
  QString lastOutput = QStringLiteral("辞書.txt");
};

// Writes the set lines in the order the window does, with args left unquoted and the other values
// passed through BatQuoted, then appends the template's lines, all joined by CRLF and encoded to
// CP932.
QByteArray GoBatBytes(const GoBat& bat) {
  QStringList lines;
  if (bat.echoOff) lines << QStringLiteral("@echo off");
  lines << "set args=" + bat.args << "set dataFolder=" + BatQuoted(bat.dataFolder)
        << "set glossmillExe=" + BatQuoted(bat.glossmillExe)
        << "set kanaflipEnable=" + bat.kanaflipEnable
        << "set kanaflipExe=" + BatQuoted(bat.kanaflipExe)
        << "set linkweldExe=" + BatQuoted(bat.linkweldExe)
        << "set meCabDir=" + BatQuoted(bat.meCabDir)
        << "set lastOutput=" + BatQuoted(bat.lastOutput);
  QString base;
  // The template is read from the build tree at every call; a missing or undecodable template
  // fails the calling test here.
  EXPECT_TRUE(DecodeCp932(ReadBytes(QStringLiteral(WGMQ_BAT_BASE)), &base));
  EXPECT_FALSE(base.isEmpty());
  // Drops one trailing LF so that split does not add an empty last line, which would become an
  // extra blank script line.
  if (base.endsWith(u'\n')) base.chop(1);
  lines << base.split(u'\n');
  QByteArray bytes;
  // Each line, the last included, ends in CRLF.
  EXPECT_TRUE(EncodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &bytes));
  return bytes;
}

struct RunResult {
  // Stays -1 when the runner crashed, was killed or did not end within kDeadlineMs.
  int status = -1;  // -1: did not end by itself
  QString output;   // standard output and error together
};

// Starts from the test's own environment and sets WGMQ_BATCH_TERMINAL to "none", the value the
// StartBatch tests also use to run without a terminal program.
QProcessEnvironment RunnerEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("WGMQ_BATCH_TERMINAL"), QStringLiteral("none"));
  return env;
}

// A runner started and left running; its output is collected as it comes.
class RunningBatch {
 public:
  // Merged channels make the collected output hold the runner's errors and the converter's
  // messages in the order they were written; standard input is the null device, so nothing can
  // wait on the test's input.
  RunningBatch(const QStringList& args, const QProcessEnvironment& env = RunnerEnvironment()) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessEnvironment(env);
    // Elsewhere than the data folder: --dir has to take it there.
    process_.setWorkingDirectory(QDir::tempPath());
    // Output is appended as it arrives while the event loop runs, so Output() can be polled during
    // a wait before the runner has ended.
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += process_.readAllStandardOutput(); });
    process_.start(QStringLiteral(WGMQ_BATCH_RUNNER), args);
  }
  // A runner still running when a test fails or returns early is killed and reaped, so it does not
  // outlive its Workspace.
  ~RunningBatch() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kDeadlineMs);
    }
  }
  QString Output() const { return QString::fromUtf8(output_); }
  // Reads the rest of the output after waitForFinished, since the last bytes may not yet have been
  // delivered through readyReadStandardOutput; only a normal exit sets the status.
  RunResult Finish() {
    RunResult result;
    if (process_.waitForFinished(kDeadlineMs) && process_.exitStatus() == QProcess::NormalExit) {
      result.status = process_.exitCode();
    }
    output_ += process_.readAllStandardOutput();
    result.output = Output();
    return result;
  }

 private:
  QProcess process_;
  QByteArray output_;
};

// A root folder holding the data folder, the programs and the records.
class Workspace {
 public:
  // The data folder's name may hold quotes or shell text; the rec folder is made up front so the
  // converter's redirections into it cannot fail.
  explicit Workspace(const QString& dataName = QStringLiteral("data")) {
    EXPECT_TRUE(root_.isValid());
    data_ = root_.filePath(dataName);
    EXPECT_TRUE(QDir().mkpath(data_));
    EXPECT_TRUE(QDir().mkpath(Rec()));
  }
  QString Root() const { return root_.path(); }
  QString Data() const { return data_; }
  QString Rec() const { return root_.filePath(QStringLiteral("rec")); }
  // Joined with '/' only, so a name like "sub/x.txt" points into a subfolder.
  QString InData(const QString& name) const { return data_ + u'/' + name; }

  // The stand-in converter at `path` (default: bin/glossmill). It writes
  // its $0 and its arguments, one a line, to rec/argv, notes "start" and
  // "end" in rec/events ("overlap" when another run's marker is in its
  // folder), waits for `gate` to exist when given, prints a line, writes
  // output.txt and ends with `status`.
  QString WriteConverter(int status = 0, const QString& gate = {}, QString path = {}) {
    // The default matches the glossmillExe that Bat() puts into go.bat.
    if (path.isEmpty()) path = root_.filePath(QStringLiteral("bin/glossmill"));
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // The temporary root can hold any characters, so the path is quoted for sh.
    const QString rec = ShQuoted(Rec());
    // Writes $0 first and then the arguments to rec/argv, records LC_ALL, and uses
    // '$_fake.running' in its working directory as a run marker; the single quotes keep sh from
    // expanding $_fake, so the file name is literal.
    QString script = QStringLiteral(
                         "#!/bin/sh\n"
                         "rec=%1\n"
                         "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
                         " > \"$rec/argv\"\n"
                         "printf '%s\\n' \"$LC_ALL\" > \"$rec/lc_all\"\n"
                         "[ -e '$_fake.running' ] && echo overlap >> \"$rec/events\"\n"
                         ": > '$_fake.running'\n"
                         "echo start >> \"$rec/events\"\n")
                         .arg(rec);
    // Polls for the gate every 0.05 s, at most 1200 times, so it gives up after about 60 s, close
    // to kDeadlineMs.
    if (!gate.isEmpty()) {
      script += QStringLiteral(
                    "i=0\n"
                    "while [ ! -e %1 ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n")
                    .arg(ShQuoted(gate));
    }
    // output.txt is written in the converter's working directory with a CRLF line end; the marker
    // is removed before "end" is noted, so a run that starts later finds no marker.
    script += QStringLiteral(
                  "echo 'fake converter ran'\n"
                  "printf 'word list\\r\\n' > output.txt\n"
                  "rm -f '$_fake.running'\n"
                  "echo end >> \"$rec/events\"\n"
                  "exit %1\n")
                  .arg(status);
    EXPECT_TRUE(WriteBytes(path, script.toUtf8(), true));
    return path;
  }

  // A script program named `name` in bin/: writes its arguments to
  // rec/<name>.args, adds its name as a line to output.txt, ends with
  // `status`.
  QString WriteScriptProgram(const QString& name, int status = 0) {
    // The arguments go to rec/<name>.args, and the name appended to output.txt makes the final
    // word list show which programs ran and in what order.
    const QString path = root_.filePath(QStringLiteral("bin/") + name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const QString script =
        QStringLiteral(
            "#!/bin/sh\n"
            "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > %1\n"
            "printf '%2\\r\\n' >> output.txt\n"
            "exit %3\n")
            .arg(ShQuoted(Rec() + u'/' + name + QStringLiteral(".args")), name)
            .arg(status);
    // The caller can strip the execute bits afterwards to get a program that exists but cannot be
    // started.
    EXPECT_TRUE(WriteBytes(path, script.toUtf8(), true));
    return path;
  }

  // The args value has three names and trailing blanks as the window writes for empty rows;
  // dataFolder equals the folder passed with --dir, so the runner's folder check passes.
  GoBat Bat() const {
    GoBat bat;
    bat.args = QStringLiteral("01.txt 05.txt 91.txt     ");
    bat.dataFolder = data_;
    bat.glossmillExe = root_.filePath(QStringLiteral("bin/glossmill"));
    return bat;
  }

  QString WriteBat(const GoBat& bat, const QString& name = QStringLiteral("go.bat")) {
    const QString path = InData(name);
    EXPECT_TRUE(WriteBytes(path, GoBatBytes(bat)));
    return path;
  }

  // How the window's StartBatch calls the runner, without the terminal.
  QStringList RunnerArgs(const QString& batPath, const QStringList& more = {}) const {
    // Options come before the batch path, which is last; extra options such as --log go between
    // --dir and the path.
    return QStringList{QStringLiteral("--dir"), data_} + more + QStringList{batPath};
  }

  // Writes go.bat and runs it to the end; the temporary RunningBatch is destroyed after Finish
  // within the same statement.
  RunResult Run(const GoBat& bat, const QProcessEnvironment& env = RunnerEnvironment()) {
    return RunningBatch(RunnerArgs(WriteBat(bat)), env).Finish();
  }

  // Argv()[0] is the converter's $0, the rest are its arguments.
  QStringList Argv() const { return ReadLines(Rec() + QStringLiteral("/argv")); }
  QStringList Events() const { return ReadLines(Rec() + QStringLiteral("/events")); }
  // rec/argv is the converter's first write, so its absence means the converter was never started.
  bool ConverterRan() const { return QFileInfo::exists(Rec() + QStringLiteral("/argv")); }

 private:
  QTemporaryDir root_;
  QString data_;
};

class BatchRunnerTest : public testing::Test {
 protected:
  // Called once for the suite, before any QProcess or QTimer is made.
  static void SetUpTestSuite() { test::EnsureCoreApplication(); }
};

// The unquoted args value is split on blanks only: tabs, quotes, patterns, variables and command
// substitutions must all reach the converter as literal words, with echo on and off.
TEST_F(BatchRunnerTest, DumpNamesReachTheConverterAsTheyAre) {
  const struct {
    const char* name;
    QString args;
    QStringList expected;
  } cases[] = {
      {"seven rows, four of them empty", "01.txt 05.txt 91.txt     ",
       {"01.txt", "05.txt", "91.txt"}},
      {"all rows empty", "       ", {}},
      {"commands", "a;rm -rf x $(touch canary) `touch canary` b`touch canary`c &&touch canary| ",
       {"a;rm", "-rf", "x", "$(touch", "canary)", "`touch", "canary`", "b`touch", "canary`c",
        "&&touch", "canary|"}},
      {"patterns, variables, quotes", "* ?1.txt [0-9]* ~ $HOME ${PATH} %PATH% x\"y 'q' \\n ",
       {"*", "?1.txt", "[0-9]*", "~", "$HOME", "${PATH}", "%PATH%", "x\"y", "'q'", "\\n"}},
      {"Japanese names and a tab inside a name", "辞書.txt a\tb.txt ", {"辞書.txt", "a\tb.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.WriteConverter();
    // Files a pattern would be expanded to.
    ASSERT_TRUE(WriteBytes(ws.InData("01.txt"), "x"));
    ASSERT_TRUE(WriteBytes(ws.InData("11.txt"), "x"));
    for (bool echoOff : {true, false}) {
      SCOPED_TRACE(echoOff ? "echo off" : "echo on");
      GoBat bat = ws.Bat();
      bat.args = c.args;
      bat.echoOff = echoOff;
      const RunResult r = ws.Run(bat);
      EXPECT_EQ(r.status, 0) << r.output.toStdString();
      // mid(1) skips $0; an all-blank args value must give no arguments at all, not one empty one.
      EXPECT_EQ(ws.Argv().mid(1), c.expected);
      // The canary is looked for in the data folder, the root and the runner's working directory,
      // where a command in the text would have run.
      EXPECT_FALSE(QFileInfo::exists(ws.InData("canary")));
      EXPECT_FALSE(QFileInfo::exists(ws.Root() + "/canary"));
      EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/canary"));
    }
  }
}

// Each path is written into go.bat with its quotes doubled by BatQuoted; the converter's $0 must
// equal the original path, so the doubling is undone and nothing is stripped or run.
TEST_F(BatchRunnerTest, QuotesInPathsArriveWhole) {
  const struct {
    const char* name;
    QString dataFolder;
    QString converter;  // below the root
  } cases[] = {
      {"quote inside", "da\"ta", "b\"in/gl\"oss"},
      {"quotes at both ends and blanks", "\"data folder\"", "\" bin \"/\"glossmill\""},
      {"doubled quotes", "a\"\"b", "x\"\"\"y/glossmill"},
      {"shell text", "$(touch canary)", "`touch canary`/glossmill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws(c.dataFolder);
    // The converter path sits below the root, in a folder whose name also holds the quotes.
    const QString converter = ws.WriteConverter(0, {}, ws.Root() + u'/' + c.converter);
    GoBat bat = ws.Bat();
    bat.glossmillExe = converter;
    const RunResult r = ws.Run(bat);
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    ASSERT_FALSE(ws.Argv().isEmpty());
    EXPECT_EQ(ws.Argv()[0], converter);
    // The word list lands in the data folder under its final name, so the run worked despite the
    // quoted folder name.
    EXPECT_EQ(ReadBytes(ws.InData(bat.lastOutput)), "word list\r\n");
    EXPECT_FALSE(QFileInfo::exists(ws.InData("canary")));
  }
}

// Whatever the name holds, the converter's output.txt must end up under it, replacing an older
// file of that name, and the runner must report the name in quotes.
TEST_F(BatchRunnerTest, TheWordListGetsTheOutputName) {
  const struct {
    const char* name;
    QString lastOutput;
    bool olderFile;
  } cases[] = {
      {"Japanese name", "広辞苑 第六版.txt", false},
      {"blanks at both ends", " spaced name .txt ", false},
      {"leading dash", "-n.txt", false},
      {"shell text", "$(touch canary);x.txt", false},
      {"quote in the name", "a\"b.txt", false},
      {"an older word list is replaced", "辞書.txt", true},
      {"output.txt itself", "output.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.WriteConverter();
    if (c.olderFile) {
      ASSERT_TRUE(WriteBytes(ws.InData(c.lastOutput), "older"));
    }
    GoBat bat = ws.Bat();
    bat.lastOutput = c.lastOutput;
    const RunResult r = ws.Run(bat);
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_EQ(ReadBytes(ws.InData(c.lastOutput)), "word list\r\n");
    // When the name is output.txt itself, output.txt is the word list, so its presence is not an
    // error.
    if (c.lastOutput != "output.txt") {
      EXPECT_FALSE(QFileInfo::exists(ws.InData("output.txt")));
    }
    EXPECT_TRUE(r.output.contains("\"" + c.lastOutput + "\" を作りました")) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.InData("canary")));
  }
}

// Empty, dot names, names with a slash, absolute paths and the name of an existing folder are
// refused with a nonzero status, before the converter starts.
TEST_F(BatchRunnerTest, AnOutputNameOutsideTheFolderIsRefusedBeforeConverting) {
  const QString names[] = {"", ".", "..", "sub/x.txt", "/tmp/wgmq-out.txt", "../x.txt", "dir"};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    Workspace ws;
    ws.WriteConverter();
    // Both folders exist so that a write into sub or dir, had the name been accepted, would leave
    // a file the checks below can find.
    ASSERT_TRUE(QDir().mkpath(ws.InData("sub")));
    ASSERT_TRUE(QDir().mkpath(ws.InData("dir")));
    GoBat bat = ws.Bat();
    bat.lastOutput = name;
    const RunResult r = ws.Run(bat);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.output.contains("出力ファイル名 \"" + name + "\" は使えません"))
        << r.output.toStdString();
    EXPECT_FALSE(ws.ConverterRan());
    EXPECT_FALSE(QFileInfo::exists(ws.InData("sub/x.txt")));
    EXPECT_FALSE(QFileInfo::exists(ws.InData("dir/output.txt")));
  }
}

// The first failing step ends the batch with that step's status: a failed converter means kanaflip
// does not run, a failed kanaflip means linkweld does not run, and in both the word list is never
// renamed.
TEST_F(BatchRunnerTest, AFailedStepEndsTheBatchWithItsStatus) {
  const struct {
    const char* name;
    int converterStatus;
    int kanaflipStatus;
    int expected;
    QString message;
    bool kanaflipRan;
  } cases[] = {
      {"converter status 1", 1, 0, 1, "glossmill がエラー終了しました (終了コード 1)", false},
      {"converter status 2", 2, 0, 2, "glossmill がエラー終了しました (終了コード 2)", false},
      {"converter status 255 (its -1)", 255, 0, 255, "glossmill がエラー終了しました (終了コード 255)",
       false},
      {"kanaflip fails", 0, 4, 4, "kanaflip がエラー終了しました (終了コード 4)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.WriteConverter(c.converterStatus);
    GoBat bat = ws.Bat();
    bat.kanaflipEnable = "1";
    bat.kanaflipExe = ws.WriteScriptProgram("kanaflip", c.kanaflipStatus);
    bat.linkweldExe = ws.WriteScriptProgram("linkweld");
    const RunResult r = ws.Run(bat);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_TRUE(r.output.contains(c.message)) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(kEnded + QString::number(c.expected) + ")"));
    EXPECT_EQ(QFileInfo::exists(ws.Rec() + "/kanaflip.args"), c.kanaflipRan);
    EXPECT_FALSE(QFileInfo::exists(ws.Rec() + "/linkweld.args"));
    EXPECT_FALSE(QFileInfo::exists(ws.InData(bat.lastOutput)));
    // The converter's output.txt stays in place because the rename is skipped after a failure.
    EXPECT_TRUE(QFileInfo::exists(ws.InData("output.txt")));
  }
}

// With header.dat in the data folder, the converter must be started through "./$_glossmill" from
// that folder; without it, by its full path; either way no link named $_glossmill may be left
// after the run.
TEST_F(BatchRunnerTest, AHeaderInTheDataFolderMakesTheConverterStartThere) {
  for (bool header : {true, false}) {
    SCOPED_TRACE(header ? "header.dat in the data folder" : "no header.dat");
    Workspace ws;
    const QString converter = ws.WriteConverter();
    if (header) {
      ASSERT_TRUE(WriteBytes(ws.InData("header.dat"), "; header\r\n"));
    }
    const RunResult r = ws.Run(ws.Bat());
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    ASSERT_FALSE(ws.Argv().isEmpty());
    EXPECT_EQ(ws.Argv()[0], header ? QStringLiteral("./$_glossmill") : converter);
    // The link is a temporary file of the run.
    EXPECT_FALSE(QFileInfo(ws.InData("$_glossmill")).isSymLink());
  }
}

// A script program runs only when its path is set, the file exists and it is executable, and
// kanaflip also needs kanaflipEnable "1"; a missing or unexecutable program is skipped with a note
// ("not found, so not run") and the batch still ends with 0.
TEST_F(BatchRunnerTest, ScriptProgramsRunOnlyWhenEnabledAndPresent) {
  enum Program { kNotSet, kMissing, kNotExecutable, kPresent };
  const struct {
    const char* name;
    QString kanaflipEnable;
    Program kanaflip;
    Program linkweld;
    QByteArray wordList;
    bool noted;
  } cases[] = {
      {"both", "1", kPresent, kPresent, "word list\r\nkanaflip\r\nlinkweld\r\n", false},
      {"kanaflip not enabled", "0", kPresent, kPresent, "word list\r\nlinkweld\r\n", false},
      {"none set", "1", kNotSet, kNotSet, "word list\r\n", false},
      {"kanaflip missing", "1", kMissing, kPresent, "word list\r\nlinkweld\r\n", true},
      {"linkweld not executable", "1", kPresent, kNotExecutable, "word list\r\nkanaflip\r\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.WriteConverter();
    // Turns each Program value into the path written into go.bat: empty, a path to nothing, a
    // script without execute bits, or a working script.
    const auto place = [&](const QString& name, Program program) -> QString {
      switch (program) {
        case kNotSet:
          return QString();
        case kMissing:
          return ws.Root() + "/bin/no-" + name;
        case kNotExecutable: {
          const QString path = ws.WriteScriptProgram(name);
          // Read and write for the owner only, so the file exists but cannot be executed.
          QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
          return path;
        }
        case kPresent:
          return ws.WriteScriptProgram(name);
      }
      return QString();
    };
    GoBat bat = ws.Bat();
    bat.kanaflipEnable = c.kanaflipEnable;
    bat.kanaflipExe = place("kanaflip", c.kanaflip);
    bat.linkweldExe = place("linkweld", c.linkweld);
    const RunResult r = ws.Run(bat);
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_EQ(ReadBytes(ws.InData(bat.lastOutput)), c.wordList);
    // kanaflip gets output.txt and the MeCab path; linkweld gets output.txt only.
    if (c.wordList.contains("kanaflip")) {
      EXPECT_EQ(ReadLines(ws.Rec() + "/kanaflip.args"),
                QStringList({"output.txt", "/opt/me cab/bin/mecab"}));
    }
    if (c.wordList.contains("linkweld")) {
      EXPECT_EQ(ReadLines(ws.Rec() + "/linkweld.args"), QStringList({"output.txt"}));
    }
    EXPECT_EQ(r.output.contains("見つからないため実行しません"), c.noted) << r.output.toStdString();
  }
}

// With echo on, the commands are traced with a "+ " prefix and the converter's full path; with
// @echo off no such line appears, while the converter's own output is shown either way.
TEST_F(BatchRunnerTest, EchoShowsTheCommandsUnlessTurnedOff) {
  for (bool echoOff : {true, false}) {
    SCOPED_TRACE(echoOff ? "echo off" : "echo on");
    Workspace ws;
    ws.WriteConverter();
    GoBat bat = ws.Bat();
    bat.echoOff = echoOff;
    const RunResult r = ws.Run(bat);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.output.contains("fake converter ran"));
    EXPECT_EQ(r.output.contains("+ " + bat.glossmillExe + " 01.txt 05.txt 91.txt"), !echoOff)
        << r.output.toStdString();
  }
}

// go.bat names the root as its data folder while --dir gives the data folder, so the runner ends
// with 1, names the folder from go.bat in its message, and never starts the converter.
TEST_F(BatchRunnerTest, ABatchForAnotherFolderIsRefused) {
  Workspace ws;
  ws.WriteConverter();
  GoBat bat = ws.Bat();
  bat.dataFolder = ws.Root();
  const RunResult r = ws.Run(bat);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.output.contains("データフォルダ \"" + ws.Root() + "\" で実行してください"))
      << r.output.toStdString();
  EXPECT_FALSE(ws.ConverterRan());
}

// A batch that is not CP932, or that does not exist, ends the runner with 125 and a message naming
// the path, and no step is run.
TEST_F(BatchRunnerTest, ABatchThatCannotBeReadIsNotRun) {
  Workspace ws;
  ws.WriteConverter();
  const struct {
    const char* name;
    std::optional<QByteArray> bytes;
  } cases[] = {
      {"no CP932", GoBatBytes(ws.Bat()) + "echo \xe3\x81\x82\r\n"},
      {"no such file", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = ws.InData("go.bat");
    // Cleared first so that the missing-file row does not see the go.bat written by the row before
    // it.
    QFile::remove(path);
    if (c.bytes) {
      ASSERT_TRUE(WriteBytes(path, *c.bytes));
    }
    const RunResult r = RunningBatch(ws.RunnerArgs(path), RunnerEnvironment()).Finish();
    EXPECT_EQ(r.status, 125);
    EXPECT_TRUE(r.output.contains(path)) << r.output.toStdString();
    EXPECT_FALSE(ws.ConverterRan());
  }
}

// With --log, nothing reaches standard output; the log in the data folder is appended to, so two
// runs leave two copies of each message and two "==== " lines.
TEST_F(BatchRunnerTest, TheLogCollectsEveryRun) {
  Workspace ws;
  ws.WriteConverter(2);
  const QString bat = ws.WriteBat(ws.Bat());
  const QStringList args = ws.RunnerArgs(bat, {"--log", "$_go.log"});
  for (int run = 0; run < 2; ++run) {
    const RunResult r = RunningBatch(args).Finish();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
  }
  const QString log = ReadText(ws.InData("$_go.log"));
  EXPECT_EQ(log.count("fake converter ran"), 2) << log.toStdString();
  EXPECT_EQ(log.count("glossmill がエラー終了しました (終了コード 2)"), 2);
  EXPECT_EQ(log.count(kEnded + "2)"), 2);
  EXPECT_EQ(log.count("==== "), 2);
}

// When the locale is not UTF-8 the runner gives the batch LC_ALL=C.UTF-8; when LANG is already
// UTF-8 it sets nothing, so the converter records an empty line and ReadLines gives [""].
TEST_F(BatchRunnerTest, ANonUtf8LocaleGetsAUtf8OneForTheBatch) {
  const struct {
    const char* name;
    std::optional<QString> lcAll;
    QString lang;
    QString expected;
  } cases[] = {
      {"C", QStringLiteral("C"), "C", "C.UTF-8"},
      {"POSIX by LANG", std::nullopt, "POSIX", "C.UTF-8"},
      {"UTF-8 already", std::nullopt, "C.UTF-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.WriteConverter();
    QProcessEnvironment env = RunnerEnvironment();
    // LC_ALL and LC_CTYPE are cleared so that only the row's own values decide the locale.
    env.remove("LC_ALL");
    env.remove("LC_CTYPE");
    if (c.lcAll) env.insert("LC_ALL", *c.lcAll);
    env.insert("LANG", c.lang);
    const RunResult r = ws.Run(ws.Bat(), env);
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_EQ(ReadLines(ws.Rec() + "/lc_all"), QStringList({c.expected}));
  }
}

// While the first converter is held by the gate, a second run in the same folder must say it waits
// ("waits until it ends") and start nothing; after the gate opens the events must read start, end,
// start, end with no overlap.
TEST_F(BatchRunnerTest, BatchesInOneFolderTakeTurns) {
  Workspace ws;
  const QString gate = ws.Root() + "/gate";
  ws.WriteConverter(0, gate);
  const QStringList args = ws.RunnerArgs(ws.WriteBat(ws.Bat()));
  RunningBatch first(args);
  ASSERT_TRUE(WaitUntil([&] { return ws.Events().contains("start"); }));
  RunningBatch second(args);
  // Either it says it waits, or its converter starts beside the first.
  WaitUntil([&] {
    return second.Output().contains("終わるまで待ちます") || ws.Events().count("start") > 1;
  });
  EXPECT_TRUE(second.Output().contains("終わるまで待ちます")) << second.Output().toStdString();
  EXPECT_EQ(ws.Events(), QStringList({"start"}));
  // Opening the gate lets the first converter end, after which the second run may start its own
  // converter.
  ASSERT_TRUE(WriteBytes(gate, ""));
  const RunResult one = first.Finish();
  const RunResult two = second.Finish();
  EXPECT_EQ(one.status, 0) << one.output.toStdString();
  EXPECT_EQ(two.status, 0) << two.output.toStdString();
  EXPECT_FALSE(one.output.contains("待ちます"));
  EXPECT_EQ(ws.Events(), QStringList({"start", "end", "start", "end"}));
}

// Both converters wait on one gate file, so both "start" events can only appear if the two folders
// do not wait on each other.
TEST_F(BatchRunnerTest, BatchesInTwoFoldersRunSideBySide) {
  Workspace one;
  Workspace two;
  const QString gate = one.Root() + "/gate";
  one.WriteConverter(0, gate);
  two.WriteConverter(0, gate);
  RunningBatch first(one.RunnerArgs(one.WriteBat(one.Bat())));
  RunningBatch second(two.RunnerArgs(two.WriteBat(two.Bat())));
  // Both convert at once while the gate is closed.
  const bool both = WaitUntil(
      [&] { return one.Events().contains("start") && two.Events().contains("start"); });
  // The gate is opened before the checks, so a failure still lets both runners end instead of
  // waiting out their own deadline.
  ASSERT_TRUE(WriteBytes(gate, ""));
  EXPECT_TRUE(both);
  for (RunningBatch* batch : {&first, &second}) {
    const RunResult r = batch->Finish();
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("待ちます"));
  }
}

// With WGMQ_BATCH_TERMINAL set to "none", StartBatch returns at once and the runner writes its
// output to $_go.log in the data folder; the test polls the log until the closing line appears.
TEST_F(BatchRunnerTest, StartBatchRunsDetachedWithALog) {
  ScopedEnv terminal("WGMQ_BATCH_TERMINAL", QByteArray("none"));
  Workspace ws;
  ws.WriteConverter();
  const QString bat = ws.WriteBat(ws.Bat());
  QString error;
  ASSERT_TRUE(StartBatch(QStringLiteral(WGMQ_BATCH_RUNNER), bat, ws.Data(), &error))
      << error.toStdString();
  const QString log = ws.InData("$_go.log");
  ASSERT_TRUE(WaitUntil([&] { return ReadText(log).contains(kEnded); }));
  EXPECT_TRUE(ReadText(log).contains("fake converter ran"));
  EXPECT_TRUE(ReadText(log).contains(kEnded + "0)"));
  EXPECT_EQ(ReadBytes(ws.InData("辞書.txt")), "word list\r\n");
}

TEST_F(BatchRunnerTest, StartBatchUsesTheTerminalProgram) {
  Workspace ws;
  ws.WriteConverter();
  // Records how it was called and runs the command after "-e", as
  // x-terminal-emulator does, but without a window.
  const QString terminalPath = ws.Root() + "/bin/terminal";
  // Writes its arguments to terminal.args, drops the "-e" with shift, and replaces itself with the
  // remaining command, whose output goes to terminal.out.
  const QString script = QStringLiteral(
                             "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > %1\n"
                             "shift\n"
                             "exec \"$@\" > %2 2>&1 < /dev/null\n")
                             .arg(ShQuoted(ws.Rec() + "/terminal.args"),
                                  ShQuoted(ws.Rec() + "/terminal.out"));
  ASSERT_TRUE(WriteBytes(terminalPath, script.toUtf8(), true));
  ScopedEnv terminal("WGMQ_BATCH_TERMINAL", QFile::encodeName(terminalPath));
  const QString bat = ws.WriteBat(ws.Bat());
  QString error;
  ASSERT_TRUE(StartBatch(QStringLiteral(WGMQ_BATCH_RUNNER), bat, ws.Data(), &error))
      << error.toStdString();
  const QString out = ws.Rec() + "/terminal.out";
  ASSERT_TRUE(WaitUntil([&] { return ReadText(out).contains(kEnded); }));
  // The runner is started with --pause, and no log file is made when a terminal program runs it.
  EXPECT_EQ(ReadLines(ws.Rec() + "/terminal.args"),
            QStringList({"-e", WGMQ_BATCH_RUNNER, "--pause", "--dir", ws.Data(), bat}));
  EXPECT_TRUE(ReadText(out).contains(kEnded + "0)"));
  EXPECT_EQ(ReadBytes(ws.InData("辞書.txt")), "word list\r\n");
  EXPECT_FALSE(QFileInfo::exists(ws.InData("$_go.log")));
}

// Each row breaks one thing (the runner path, the terminal program or the data folder); StartBatch
// must return false with a message.
TEST_F(BatchRunnerTest, StartBatchSaysWhatCouldNotBeStarted) {
  Workspace ws;
  const QString bat = ws.WriteBat(ws.Bat());
  const struct {
    const char* name;
    QString runner;
    QByteArray terminal;
    QString folder;
  } cases[] = {
      {"no runner", ws.Root() + "/bin/none", "none", ws.Data()},
      {"no terminal program", WGMQ_BATCH_RUNNER, QFile::encodeName(ws.Root() + "/bin/none"),
       ws.Data()},
      {"no data folder", WGMQ_BATCH_RUNNER, "none", ws.Root() + "/gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv terminal("WGMQ_BATCH_TERMINAL", c.terminal);
    QString error;
    EXPECT_FALSE(StartBatch(c.runner, bat, c.folder, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

// The real converter runs on the sample book with seven file names, and the renamed word list,
// whose name holds a blank, must match expected-output.txt byte for byte.
TEST_F(BatchRunnerTest, TheRealConverterMakesTheSampleWordList) {
  Workspace ws;
  const QDir book(QStringLiteral(GLOSSMILL_SAMPLES "/book"));
  for (const QString& name : book.entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(book.filePath(name), ws.InData(name)));
  }
  GoBat bat = ws.Bat();
  bat.glossmillExe = QStringLiteral(GLOSSMILL_EXE);
  bat.args = "00.txt 04.txt 05.txt 0A.txt 81.txt 90.txt 91.txt ";
  bat.lastOutput = "サンプル 辞書.txt";
  const RunResult r = ws.Run(bat);
  EXPECT_EQ(r.status, 0) << r.output.toStdString();
  EXPECT_EQ(ReadBytes(ws.InData(bat.lastOutput)), ReadBytes(book.filePath("expected-output.txt")));
  EXPECT_FALSE(QFileInfo::exists(ws.InData("output.txt")));
}

TEST_F(BatchRunnerTest, TheRealConvertersMessagesAreReadableInAnyLocale) {
  Workspace ws;
  // Only one sample file is copied, so the converter ends with 2 for the missing body file.
  ASSERT_TRUE(QFile::copy(QStringLiteral(GLOSSMILL_SAMPLES "/book/05.txt"), ws.InData("05.txt")));
  GoBat bat = ws.Bat();
  bat.glossmillExe = QStringLiteral(GLOSSMILL_EXE);
  bat.args = "05.txt       ";
  // LC_ALL=C is the case where the runner switches to C.UTF-8, so the converter's Japanese message
  // still arrives readable in the output.
  QProcessEnvironment env = RunnerEnvironment();
  env.insert("LC_ALL", "C");
  const RunResult r = ws.Run(bat, env);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.output.contains("本文のファイル(id = 0x00)がありません。")) << r.output.toStdString();
  EXPECT_TRUE(r.output.contains("glossmill がエラー終了しました (終了コード 2)"));
}

// Every byte must be below 0x80; the check stops at the first byte that is not and prints its
// offset.
TEST_F(BatchRunnerTest, TheTemplateIsAscii) {
  // go.bat is CP932 and the template's lines are copied into it: only
  // ASCII reads the same whichever way the window decodes the file.
  const QByteArray base = ReadBytes(QStringLiteral(WGMQ_BAT_BASE));
  ASSERT_FALSE(base.isEmpty());
  for (qsizetype i = 0; i < base.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(base[i]), 0x80) << "byte " << i;
  }
}

}  // namespace
}  // namespace wgmq
