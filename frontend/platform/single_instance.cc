#include "frontend/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wgmq {

namespace {

// The runtime folder is private to the user, so names there need no uid;
// the shared temp folder needs it to keep users apart.
bool UseRuntimeDir(QString* dir) {
  *dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !dir->isEmpty();
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString InstanceLockPath() {
  QString dir;
  if (UseRuntimeDir(&dir)) {
    return dir + QLatin1Char('/') + QLatin1String(kInstanceMutexName) +
           QLatin1String(".lock");
  }
  return QDir::tempPath() + QLatin1Char('/') +
         QLatin1String(kInstanceMutexName) +
         QStringLiteral("-%1.lock").arg(geteuid());
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::TryAcquire(QString* error) {
  if (held_) return true;
  const QString path = InstanceLockPath();
  if (fd_ < 0) {
    // O_NOFOLLOW: in the shared temp folder another user could have put a
    // symlink there to make us create or lock some other file.
    fd_ = ::open(QFile::encodeName(path).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      if (error != nullptr) {
        *error = QStringLiteral("cannot open the lock file %1: %2")
                     .arg(path, ErrnoText());
      }
      return true;
    }
  }
  int result;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    held_ = true;
    return true;
  }
  if (errno == EWOULDBLOCK) return false;
  if (error != nullptr) {
    *error = QStringLiteral("cannot lock %1: %2").arg(path, ErrnoText());
  }
  return true;
}

QString ForwardSocketPath(const QString& windowClass, const QString& caption) {
  const QByteArray key = (windowClass.toLower() + QLatin1Char('\n') +
                          caption.toLower())
                             .toUtf8();
  const QByteArray digest =
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
  QString dir;
  if (!UseRuntimeDir(&dir)) dir = QDir::tempPath();
  return dir + QStringLiteral("/wgmq-%1-").arg(geteuid()) +
         QLatin1String(digest.first(16));
}

std::optional<QByteArray> ForwardedArgument(int argc,
                                            const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  return QByteArray(argv[1]);
}

}  // namespace wgmq
