// How a second start of wgmq hands its first argument to the running
// instance, in place of the Windows program's WM_COPYDATA to its window.
//
// The forwarder connects to the running instance's local socket and sends
// frames; each frame is one kind byte followed by its data:
//   'R'  restore the window if minimised, else raise it; no data.
//   'C'  copy data: uint32 LE dwData, uint32 LE cbData, cbData bytes.
// After handling a frame the receiver answers one byte 'K'. The forwarder
// waits for that byte, so, as with SendMessage, it ends only after the
// window's handler has run.
//
// Both ends accept a peer only if it runs under the same user id, since an
// unchecked peer could make the window open any folder. No exceptions:
// failures come back as false, with an error text where one is asked for.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace wgmq {

enum class ForwardFrameKind : char {
  kRestore = 'R',
  kCopyData = 'C',
};

// The byte the receiver writes once it has handled a frame.
inline constexpr char kForwardFrameHandled = 'K';

// The largest cbData a receiver accepts. A path argument is far smaller;
// anything above this comes from a stray peer, and allocating what it
// announces would only let it exhaust memory.
inline constexpr quint32 kMaxCopyDataBytes = 1024 * 1024;

struct ForwardFrame {
  ForwardFrameKind kind = ForwardFrameKind::kRestore;
  quint32 dwData = 0;    // 'C' only
  QByteArray payload;    // 'C' only: exactly the cbData bytes sent
};

QByteArray EncodeRestoreFrame();

// `textBytes` are the argument's bytes as the file system has them (UTF-8
// on Linux), passed on unchanged. A NUL is appended and counted in cbData,
// as the Windows program did with length+1.
QByteArray EncodeCopyDataFrame(quint32 dwData, QByteArrayView textBytes);

// The receiver's reading of a 'C' payload: a string of at most cbData
// bytes that ends at the first NUL, or at the end of the payload.
QByteArray CopyDataText(const ForwardFrame& frame);

// Splits a byte stream into frames, however the reads cut it.
class ForwardFrameDecoder {
 public:
  // Appends what a read returned. Ignored once Failed().
  void Feed(QByteArrayView bytes);
  // Takes the next complete frame off the stream. False when more bytes
  // are needed, or when the stream turned out bad (then Failed()).
  bool Next(ForwardFrame* frame);
  // An unknown kind byte or an oversized cbData was met; the connection
  // should be dropped. Stays true.
  bool Failed() const { return failed_; }

 private:
  QByteArray buffer_;
  qsizetype readPos_ = 0;  // bytes of buffer_ already taken as frames
  bool failed_ = false;
};

// The running instance's end. Lives on the GUI thread. Connect receivers
// that live on the same thread (or with Qt::DirectConnection): the 'K'
// answer is written when emit returns, so a queued connection would let
// the forwarder end before the window has handled the frame.
class ForwardServer : public QObject {
  Q_OBJECT

 public:
  explicit ForwardServer(QObject* parent = nullptr);
  ~ForwardServer() override;  // closes, which removes the socket file

  // Listens at `socketPath` (readable and writable by our user only). A
  // file already there was left by a dead predecessor — the caller holds
  // the instance lock — so it is removed first.
  bool Listen(const QString& socketPath, QString* error);
  // Stops listening, removes the socket file, drops open connections.
  void Close();
  bool IsListening() const;

 signals:
  void restoreRequested();
  // `text` is the payload cut at its first NUL. Emitted for every dwData;
  // the window ignores all but 1, as the Windows program did.
  void copyDataReceived(quint32 dwData, QByteArray text);

 private:
  void Accept();
  void Serve(QLocalSocket* socket,
             std::shared_ptr<ForwardFrameDecoder> decoder);

  QLocalServer* server_ = nullptr;
};

// The second start's end: connects to the running instance at `socketPath`
// and asks it to restore its window, then, when `firstArgument` is given,
// hands it over with dwData 1. True once every frame was acknowledged.
//
// False at once when nobody listens there (no socket file, or one left by a
// dead instance: the caller then just ends, and the argument is lost, as on
// Windows when the window was not found), when the connection takes longer
// than `connectTimeoutMs`, when the listener runs under another user id,
// or when the listener closes the connection before answering. The answers
// are awaited without a time limit, as SendMessage waits.
//
// Uses blocking waits, so no event loop has to run, and needs no
// QCoreApplication either: a second start may forward before it builds
// its QApplication, or without one at all.
bool ForwardToRunningInstance(const QString& socketPath,
                              const std::optional<QByteArray>& firstArgument,
                              int connectTimeoutMs = 2000);

}  // namespace wgmq
