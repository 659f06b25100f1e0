// A second process for the single-instance tests: it plays the other start
// of wgmq, so that the lock and the forwarding are tried across real
// process boundaries.
//
//   lock_holder [--uid=N] lock
//       Takes the instance lock; prints "locked" or "busy"; then keeps
//       running (and holding) until its stdin closes.
//   lock_holder [--uid=N] listen SOCKET
//       Listens at SOCKET like a running instance; prints "listening";
//       then waits for stdin to close (the tests kill it instead, to leave
//       a dead instance's socket file behind).
//   lock_holder [--uid=N] forward SOCKET [ARG...]
//   lock_holder [--uid=N] forward-noapp SOCKET [ARG...]
//       Forwards the way a second start does, with ARG... as that start's
//       arguments; "forward-noapp" without any QCoreApplication.
//       Prints "forwarded" (exit 0) or "not forwarded" (exit 3).
//   lock_holder [--uid=N] raw SOCKET
//       Sends a restore and a copy-data frame without checking who
//       listens, waits until the other side closes, prints "acks=N".
//
// --uid=N first drops to that user and group id (needs root).
// Exit code 2: bad usage or a failed setup step.
#include "frontend/platform/forward_message.h"
#include "frontend/platform/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void Say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void WaitForStdinToClose() {
  char buffer[256];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
}

bool DropToUser(const char* idText) {
  const auto id = static_cast<uid_t>(std::strtoul(idText, nullptr, 10));
  return ::setgroups(0, nullptr) == 0 && ::setgid(id) == 0 &&
         ::setuid(id) == 0;
}

int Forward(const QString& socket, int argc, char** argv) {
  // argv[0] stands where the program's own name stood in a real start.
  const std::optional<QByteArray> argument =
      wgmq::ForwardedArgument(argc, argv);
  const bool forwarded = wgmq::ForwardToRunningInstance(socket, argument);
  Say(forwarded ? "forwarded" : "not forwarded");
  return forwarded ? 0 : 3;
}

int SendRaw(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(5000)) return 2;
  socket.write(wgmq::EncodeRestoreFrame() +
               wgmq::EncodeCopyDataFrame(1, "/etc"));
  socket.waitForBytesWritten(-1);
  int acks = 0;
  while (socket.waitForReadyRead(-1)) acks += socket.readAll().count('K');
  Say(("acks=" + std::to_string(acks)).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (first < argc && std::strncmp(argv[first], "--uid=", 6) == 0) {
    if (!DropToUser(argv[first] + 6)) return 2;
    ++first;
  }
  if (first >= argc) return 2;
  const std::string mode = argv[first];
  const bool hasSocket = first + 1 < argc;
  const QString socket =
      hasSocket ? QFile::decodeName(argv[first + 1]) : QString();

  if (mode == "lock") {
    wgmq::InstanceLock lock;
    Say(lock.TryAcquire() ? "locked" : "busy");
    WaitForStdinToClose();
    return 0;
  }
  if (mode == "forward-noapp" && hasSocket) {
    return Forward(socket, argc - first - 1, argv + first + 1);
  }
  if (!hasSocket) return 2;

  QCoreApplication app(argc, argv);
  if (mode == "forward") {
    return Forward(socket, argc - first - 1, argv + first + 1);
  }
  if (mode == "raw") return SendRaw(socket);
  if (mode == "listen") {
    wgmq::ForwardServer server;
    QString error;
    if (!server.Listen(socket, &error)) return 2;
    Say("listening");
    WaitForStdinToClose();
    return 0;
  }
  return 2;
}
