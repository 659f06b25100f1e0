// Keeps wgmq to one running instance per user, as the Windows program did
// with its named mutex "myMutex9090909090", and names the place where the
// running instance can be found, as the Windows program found its window
// by class and caption.
//
// The mutex becomes an flock() on a lock file. The kernel drops the lock
// with the last descriptor of its holder, so an instance that died leaves
// nothing stale behind: the next start simply takes the lock, as Windows
// handed over an abandoned mutex.
//
// Both files live in $XDG_RUNTIME_DIR when it is set and non-empty, else in
// QDir::tempPath() with the user id in their names. Paths are computed on
// every call, from the environment as it is then.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wgmq {

inline constexpr char kInstanceMutexName[] = "myMutex9090909090";

// "$XDG_RUNTIME_DIR/myMutex9090909090.lock", or
// "<temp>/myMutex9090909090-<uid>.lock".
QString InstanceLockPath();

class InstanceLock {
 public:
  InstanceLock() = default;
  // Closing the descriptor is what releases the lock; the program keeps
  // its InstanceLock for its whole life and never unlocks on purpose.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True: this process is the running instance (also when called again
  // after it already was). False: another process holds the lock; this
  // one should forward to it and end.
  //
  // When the lock file cannot be opened or locked for any reason other
  // than another holder (no such folder, no permission, ...), this returns
  // true as well and puts the reason into `error`: a program that starts
  // although another may run is better than one that never starts.
  //
  // The descriptor is opened close-on-exec, so the processes the program
  // starts do not inherit the lock and cannot keep it after it ends.
  bool TryAcquire(QString* error = nullptr);

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Where the running instance listens: the lock file's folder, file name
// "wgmq-<uid>-" plus the first 16 hex digits of SHA-256 over
// lowercase(windowClass) + "\n" + lowercase(caption) in UTF-8. Lower-cased
// because the Windows lookup ignored case; hashed because a caption can
// be long and socket paths are limited to 107 bytes. A start of another
// version (another caption) therefore does not find this instance, as on
// Windows.
QString ForwardSocketPath(const QString& windowClass, const QString& caption);

// The argument a second start forwards: the first one only, as the exact
// bytes of argv[1], so that a file name reaches the running instance as
// the file system has it, whatever its encoding. None without arguments.
std::optional<QByteArray> ForwardedArgument(int argc,
                                            const char* const* argv);

}  // namespace wgmq
