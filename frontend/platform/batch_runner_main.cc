// wgmq-batch: runs a "go.bat" as cmd.exe ran it for the Windows program
// (see batch_runner.h for how the window starts it).
//
//   wgmq-batch [--dir FOLDER] [--log FILE] [--pause] GO.BAT
//
//   --dir FOLDER  work in FOLDER, the data folder (default: the current
//                 folder). A terminal emulator may start us elsewhere.
//   --log FILE    append our and the batch's standard output and error to
//                 FILE (a relative name is taken in the working folder).
//   --pause       at the end, when standard input is a terminal, wait for
//                 a key before ending, so that a terminal window stays open.
//
// It parses GO.BAT (batch_file.h), takes the lock of the working folder
// (flock on the folder itself), waiting and saying so while another batch
// holds it, puts the set variables into the environment verbatim, and runs
// the script lines with `/bin/sh -c` in the working folder: with -x unless
// go.bat began with "@echo off". -x shows each command with its variables
// expanded, as cmd.exe echoes a line after replacing its %variables%;
// -v would show the template's text, which tells nothing about this run.
// When the locale's character set is not UTF-8, the batch gets
// LC_ALL=C.UTF-8, so that the converter's Japanese messages come out in
// UTF-8, which a terminal and a log viewer can show, instead of CP932.
// (Our own messages are UTF-8 for the same reason.)
//
// Exit status: the shell's (128 + N when it was killed by signal N); 125
// when the batch could not be run at all.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/platform/batch_file.h"
#include "frontend/platform/batch_runner.h"

namespace {

constexpr int kCannotRun = 125;

// Straight to the descriptor: nothing may sit in a stdio buffer when we
// fork, or the child would print it a second time.
void Say(std::string_view text, int fd = STDOUT_FILENO) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void Complain(const QString& text) {
  Say(("wgmq-batch: " + text + u'\n').toUtf8().toStdString(), STDERR_FILENO);
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

struct Options {
  QString dir;
  QString log;
  bool pause = false;
  QString bat;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--dir" || arg == "--log") && i + 1 < argc) {
      (arg == "--dir" ? options->dir : options->log) = QFile::decodeName(argv[++i]);
    } else if (arg == "--pause") {
      options->pause = true;
    } else {
      break;
    }
  }
  if (i + 1 != argc || std::string_view(argv[i]).starts_with("--")) return false;
  options->bat = QFile::decodeName(argv[i]);
  return true;
}

bool OpenLog(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    Complain(QStringLiteral("ログ %1 を開けません: %2").arg(path, ErrnoText()));
    return false;
  }
  // The copies on 1 and 2 stay open across exec: the shell writes there.
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
  char stamp[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  Say(std::string("==== ") + stamp + " ====\n");
  return true;
}

bool ReadBatch(const QString& path, wgmq::BatchFile* batch) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Complain(QStringLiteral("%1 を読めません: %2").arg(path, file.errorString()));
    return false;
  }
  const QByteArray bytes = file.readAll();
  QString error;
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
  } else if (wgmq::ParseBatchFile(bytes, batch, &error)) {
    return true;
  }
  Complain(QStringLiteral("%1: %2").arg(path, error));
  return false;
}

// Two quick clicks on the run button start two batches in one folder; two
// converters writing the same output.txt and temporary files at once give
// a broken word list while both report success. So a batch holds the
// folder's lock from start to end: an flock on the folder itself, which
// leaves no file behind that the window's clean-up of "$_" files could
// delete under a running batch. Returns the locked descriptor, or -1 when
// no lock could be had for another reason than a holder; the batch then
// runs without one, as it would have run on Windows. The descriptor is
// close-on-exec: we hold the lock and drop it when the shell ends; a
// program the batch left running in the background must not keep the
// folder locked.
int LockFolder() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Complain(QStringLiteral("フォルダを開けないため、ロックなしで実行します: %1").arg(ErrnoText()));
    return -1;
  }
  int result = ::flock(fd, LOCK_EX | LOCK_NB);
  const bool waited = result != 0 && errno == EWOULDBLOCK;
  if (waited) {
    Say("このフォルダでは別のバッチが実行中です。終わるまで待ちます...\n");
    do {
      result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
  }
  if (result != 0) {
    Complain(QStringLiteral("フォルダをロックできないため、ロックなしで実行します: %1").arg(ErrnoText()));
    ::close(fd);
    return -1;
  }
  if (waited) Say("別のバッチが終わりました。実行します。\n");
  return fd;
}

bool LocaleIsUtf8() {
  if (::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

void SetEnvironment(const wgmq::BatchFile& batch) {
  if (!LocaleIsUtf8()) {
    if (locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
      ::freelocale(utf8);
      ::setenv("LC_ALL", "C.UTF-8", 1);
    }
  }
  for (const auto& [name, value] : batch.variables) {
    ::setenv(name.toUtf8().constData(), QFile::encodeName(value).constData(), 1);
  }
}

// Runs the script like system() does: we ignore the interrupt and quit
// keys while the shell runs, so that Ctrl+C ends the batch but not us, and
// we still report and release the lock.
int RunShell(const wgmq::BatchFile& batch, const QString& batName) {
  const QByteArray script = batch.script.toUtf8();
  const QByteArray name = QFile::encodeName(batName);
  std::vector<const char*> argv = {"sh"};
  if (!batch.echoOff) argv.push_back("-x");
  argv.insert(argv.end(), {"-c", script.constData(), name.constData(), nullptr});

  struct sigaction ignore = {}, oldInt = {}, oldQuit = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::execv("/bin/sh", const_cast<char* const*>(argv.data()));
    Say("wgmq-batch: /bin/sh を起動できません\n", STDERR_FILENO);
    ::_exit(127);
  }
  int status = 0;
  int result = -1;
  if (pid > 0) {
    do {
      result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
  } else {
    Complain(QStringLiteral("/bin/sh を起動できません: %1").arg(ErrnoText()));
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (result < 0) return kCannotRun;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void WaitForKey() {
  Say("何かキーを押すと閉じます . . .");
  termios old;
  const bool raw = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (raw) {
    termios once = old;
    once.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    once.c_cc[VMIN] = 1;
    once.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &once);
  }
  char key;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  Say("\n");
}

// Everything between the command line and the pause; returns the exit
// status.
int Run(const Options& options) {
  // Taken before the change of folder, from where we were started.
  const QFileInfo bat(options.bat);
  const QString batPath = bat.absoluteFilePath();
  if (!options.dir.isEmpty() && ::chdir(QFile::encodeName(options.dir).constData()) != 0) {
    Complain(QStringLiteral("フォルダ %1 に移れません: %2").arg(options.dir, ErrnoText()));
    return kCannotRun;
  }
  if (!options.log.isEmpty() && !OpenLog(options.log)) return kCannotRun;
  wgmq::BatchFile batch;
  if (!ReadBatch(batPath, &batch)) return kCannotRun;

  const int lock = LockFolder();
  SetEnvironment(batch);
  const int status = RunShell(batch, bat.fileName());
  Say(QStringLiteral("バッチが終了しました (終了コード %1)\n").arg(status).toUtf8().toStdString());
  if (lock >= 0) ::close(lock);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    Say("使い方: wgmq-batch [--dir FOLDER] [--log FILE] [--pause] GO.BAT\n", STDERR_FILENO);
    return kCannotRun;
  }
  const int status = Run(options);
  // After the lock is gone: a window left open must not hold up the next
  // batch in this folder. Also after a failure of our own, which the
  // window would otherwise take away before it could be read.
  if (options.pause && ::isatty(STDIN_FILENO)) WaitForKey();
  return status;
}
