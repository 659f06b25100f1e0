#include "frontend/platform/forward_message.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wgmq {

namespace {

constexpr qsizetype kCopyDataHeaderBytes = 1 + 4 + 4;

// Both ends run this on the connected socket: the kernel tells who is on
// the other side (the connecting process, or the one that listened).
bool PeerIsOurUser(qintptr descriptor, QString* error) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED,
                 &credentials, &size) != 0) {
    *error = QStringLiteral("SO_PEERCRED: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (credentials.uid != geteuid()) {
    *error = QStringLiteral("peer runs as uid %1").arg(credentials.uid);
    return false;
  }
  return true;
}

}  // namespace

QByteArray EncodeRestoreFrame() {
  return QByteArray(1, static_cast<char>(ForwardFrameKind::kRestore));
}

QByteArray EncodeCopyDataFrame(quint32 dwData, QByteArrayView textBytes) {
  const auto cbData = static_cast<quint32>(textBytes.size() + 1);
  QByteArray frame;
  frame.reserve(kCopyDataHeaderBytes + cbData);
  frame.append(static_cast<char>(ForwardFrameKind::kCopyData));
  char number[4];
  qToLittleEndian(dwData, number);
  frame.append(number, 4);
  qToLittleEndian(cbData, number);
  frame.append(number, 4);
  frame.append(textBytes);
  frame.append('\0');
  return frame;
}

QByteArray CopyDataText(const ForwardFrame& frame) {
  const qsizetype end = frame.payload.indexOf('\0');
  return end < 0 ? frame.payload : frame.payload.first(end);
}

void ForwardFrameDecoder::Feed(QByteArrayView bytes) {
  if (failed_) return;
  // Drop what was already taken before it piles up; done here rather than
  // per frame so that many small frames in one read cost no copying each.
  if (readPos_ > 0 && readPos_ >= buffer_.size() / 2) {
    buffer_.remove(0, readPos_);
    readPos_ = 0;
  }
  buffer_.append(bytes);
}

bool ForwardFrameDecoder::Next(ForwardFrame* frame) {
  if (failed_) return false;
  const qsizetype available = buffer_.size() - readPos_;
  if (available < 1) return false;
  const char* data = buffer_.constData() + readPos_;
  switch (static_cast<ForwardFrameKind>(data[0])) {
    case ForwardFrameKind::kRestore:
      *frame = ForwardFrame{ForwardFrameKind::kRestore, 0, {}};
      readPos_ += 1;
      return true;
    case ForwardFrameKind::kCopyData: {
      if (available < kCopyDataHeaderBytes) return false;
      const auto dwData = qFromLittleEndian<quint32>(data + 1);
      const auto cbData = qFromLittleEndian<quint32>(data + 5);
      if (cbData > kMaxCopyDataBytes) {
        failed_ = true;
        return false;
      }
      if (available - kCopyDataHeaderBytes < cbData) return false;
      *frame = ForwardFrame{ForwardFrameKind::kCopyData, dwData,
                            QByteArray(data + kCopyDataHeaderBytes, cbData)};
      readPos_ += kCopyDataHeaderBytes + cbData;
      return true;
    }
  }
  failed_ = true;
  return false;
}

ForwardServer::ForwardServer(QObject* parent) : QObject(parent) {}

ForwardServer::~ForwardServer() { Close(); }

bool ForwardServer::Listen(const QString& socketPath, QString* error) {
  Close();
  const QByteArray nativePath = QFile::encodeName(socketPath);
  if (::unlink(nativePath.constData()) != 0 && errno != ENOENT) {
    *error = QStringLiteral("cannot remove the old socket %1: %2")
                 .arg(socketPath,
                      QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath)) {
    *error = QStringLiteral("cannot listen at %1: %2")
                 .arg(socketPath, server_->errorString());
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this,
          &ForwardServer::Accept);
  return true;
}

void ForwardServer::Close() {
  if (server_ == nullptr) return;
  // Closing the listener removes its socket file. Open connections are cut
  // so that a forwarder waiting for its answer ends instead of hanging.
  server_->close();
  for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) {
    socket->abort();
  }
  // A handler may be closing us from within Serve(): let the sockets go
  // once control is back in the event loop.
  server_->deleteLater();
  server_ = nullptr;
}

bool ForwardServer::IsListening() const {
  return server_ != nullptr && server_->isListening();
}

void ForwardServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QString error;
    if (!PeerIsOurUser(socket->socketDescriptor(), &error)) {
      // Not read at all: nothing from another user reaches the window.
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto peer = std::make_shared<ForwardFrameDecoder>();
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, peer] { Serve(socket, peer); });
    connect(socket, &QLocalSocket::disconnected, socket,
            &QObject::deleteLater);
    // Bytes already buffered would raise no readyRead of their own. They
    // are served from the event loop, not from here: a handler closing
    // the server must not pull the listener from under this loop.
    if (socket->bytesAvailable() > 0) {
      QMetaObject::invokeMethod(
          this,
          [this, alive = QPointer<QLocalSocket>(socket), peer] {
            if (!alive.isNull()) Serve(alive.data(), peer);
          },
          Qt::QueuedConnection);
    }
  }
}

// Qt does not emit readyRead again while a slot connected to it runs, even
// when a handler runs a nested event loop (a message box): bytes that come
// meanwhile wait in the socket's buffer. So each frame is handled in turn,
// and each round reads again what came during the previous handler.
void ForwardServer::Serve(QLocalSocket* socket,
                          std::shared_ptr<ForwardFrameDecoder> decoder) {
  const QPointer<ForwardServer> self(this);
  const QPointer<QLocalSocket> alive(socket);
  for (;;) {
    decoder->Feed(socket->readAll());
    ForwardFrame frame;
    if (!decoder->Next(&frame)) {
      if (decoder->Failed()) {
        socket->abort();
        socket->deleteLater();
      }
      return;
    }
    if (frame.kind == ForwardFrameKind::kRestore) {
      emit restoreRequested();
    } else {
      emit copyDataReceived(frame.dwData, CopyDataText(frame));
    }
    // The handler may have closed or destroyed the server, or the peer
    // may have gone; nothing is left to answer then.
    if (self.isNull() || alive.isNull() ||
        socket->state() != QLocalSocket::ConnectedState) {
      return;
    }
    socket->write(&kForwardFrameHandled, 1);
    // Send it now: the window may be busy for a while before control is
    // back in the event loop.
    socket->flush();
  }
}

namespace {

// Waits for the one-byte answer to a frame, however long the receiver's
// handler takes; ends when the connection closes.
bool AwaitHandled(QLocalSocket& socket) {
  if (!socket.waitForBytesWritten(-1) && socket.bytesToWrite() > 0) {
    return false;
  }
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(-1)) return false;
  }
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kForwardFrameHandled;
}

}  // namespace

bool ForwardToRunningInstance(const QString& socketPath,
                              const std::optional<QByteArray>& firstArgument,
                              int connectTimeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(connectTimeoutMs)) return false;
  QString error;
  if (!PeerIsOurUser(socket.socketDescriptor(), &error)) return false;

  socket.write(EncodeRestoreFrame());
  if (!AwaitHandled(socket)) return false;
  if (!firstArgument) return true;
  socket.write(EncodeCopyDataFrame(1, *firstArgument));
  return AwaitHandled(socket);
}

}  // namespace wgmq
