// Forwarding from a second start to the running instance: the frame format
// on its own, then a ForwardServer in this process against forwarders in
// other processes (the helper program) or in a thread, and against fake
// listeners that misbehave.
#include "frontend/platform/forward_message.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include "tests/frontend/test_support.h"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wgmq {
namespace {

using test::EnsureCoreApplication;
using test::WaitUntil;

// ---------------------------------------------------------------------------
// Frame format

QByteArray CopyDataHeader(quint32 dwData, quint32 cbData) {
  // Nine bytes: 'C', then dwData as little-endian at 1 to 4, then cbData at 5 to 8. The array is
  // zero-filled before the numbers are written. For example, (5, 0) gives 'C', 05 00 00 00, 00 00
  // 00 00. Unlike EncodeCopyDataFrame, it adds no payload, so cases can write any cbData.
  char bytes[9] = {'C'};
  qToLittleEndian(dwData, bytes + 1);
  qToLittleEndian(cbData, bytes + 5);
  return QByteArray(bytes, 9);
}

struct ExpectedFrame {
  ForwardFrameKind kind;
  quint32 dwData;
  QByteArray payload;
  // payload is the raw bytes of the frame; text is the payload cut at its first NUL.
  QByteArray text;  // what CopyDataText makes of it
};

struct DecodeCase {
  const char* name;
  QByteArray stream;
  std::vector<ExpectedFrame> frames;
  // Whether the decoder reports failure after the whole stream has been fed.
  bool failed;
};

// A restore frame carries no number and no payload.
const ExpectedFrame kRestore{ForwardFrameKind::kRestore, 0, {}, {}};

std::vector<DecodeCase> DecodeCases() {
  using namespace Qt::Literals::StringLiterals;
  // The last two cases expect no frame and no failure: an incomplete frame is held until more
  // bytes come. The "at the limit" case accepts kMaxCopyDataBytes, while one more is refused at
  // once.
  return {
      {"restore", "R", {kRestore}, false},
      {"copy data as encoded",
       EncodeCopyDataFrame(1, "/home/a b"),
       {{ForwardFrameKind::kCopyData, 1, "/home/a b\0"_ba, "/home/a b"}},
       false},
      {"two frames back to back",
       EncodeRestoreFrame() + EncodeCopyDataFrame(1, "x"),
       {kRestore, {ForwardFrameKind::kCopyData, 1, "x\0"_ba, "x"}},
       false},
      {"numbers are little-endian",
       "C\x04\x03\x02\x01\x02\x00\x00\x00xy"_ba,
       {{ForwardFrameKind::kCopyData, 0x01020304, "xy", "xy"}},
       false},
      {"cbData 0", CopyDataHeader(5, 0),
       {{ForwardFrameKind::kCopyData, 5, "", ""}}, false},
      {"payload without NUL", CopyDataHeader(1, 3) + "abc",
       {{ForwardFrameKind::kCopyData, 1, "abc", "abc"}}, false},
      {"payload with an early NUL", CopyDataHeader(1, 6) + "ab\0cd\0"_ba,
       {{ForwardFrameKind::kCopyData, 1, "ab\0cd\0"_ba, "ab"}}, false},
      {"payload starting with NUL", CopyDataHeader(1, 2) + "\0z"_ba,
       {{ForwardFrameKind::kCopyData, 1, "\0z"_ba, ""}}, false},
      {"unknown kind", "X", {}, true},
      {"unknown kind after a good frame", "RXR", {kRestore}, true},
      {"NUL as kind", "\0"_ba, {}, true},
      {"cbData over the limit", CopyDataHeader(1, kMaxCopyDataBytes + 1), {},
       true},
      {"cbData at the limit waits for its data",
       CopyDataHeader(1, kMaxCopyDataBytes), {}, false},
      {"cut short", EncodeCopyDataFrame(1, "abc").chopped(1), {}, false},
  };
}

// Feeds `pieces` one after the other, taking frames off after each.
std::vector<ForwardFrame> Decode(const std::vector<QByteArrayView>& pieces,
                                 bool* failed) {
  // After each Feed, Next is called until it returns false, so all frames completed by a piece are
  // taken before the next piece is fed.
  ForwardFrameDecoder decoder;
  std::vector<ForwardFrame> frames;
  for (QByteArrayView piece : pieces) {
    decoder.Feed(piece);
    ForwardFrame frame;
    while (decoder.Next(&frame)) frames.push_back(frame);
  }
  *failed = decoder.Failed();
  return frames;
}

// The frame counts are compared with ASSERT, so the indexing below stays in range.
void ExpectFrames(const DecodeCase& c,
                  const std::vector<QByteArrayView>& pieces) {
  bool failed = false;
  const std::vector<ForwardFrame> frames = Decode(pieces, &failed);
  EXPECT_EQ(failed, c.failed);
  ASSERT_EQ(frames.size(), c.frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].kind, c.frames[i].kind) << "frame " << i;
    EXPECT_EQ(frames[i].dwData, c.frames[i].dwData) << "frame " << i;
    EXPECT_EQ(frames[i].payload, c.frames[i].payload) << "frame " << i;
    EXPECT_EQ(CopyDataText(frames[i]), c.frames[i].text) << "frame " << i;
  }
}

// Each case is fed whole, split at every point including the empty first and last pieces, and one
// byte at a time. A stream of n bytes has n + 1 splits: for "R", the cuts are at 0 and 1.
TEST(ForwardFrameDecoderTest, DecodesHoweverTheStreamIsCut) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const QByteArrayView all(c.stream);
    {
      SCOPED_TRACE("in one piece");
      ExpectFrames(c, {all});
    }
    for (qsizetype cut = 0; cut <= all.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "cut at " << cut);
      ExpectFrames(c, {all.first(cut), all.sliced(cut)});
    }
    std::vector<QByteArrayView> bytes;
    for (qsizetype i = 0; i < all.size(); ++i) {
      bytes.push_back(all.sliced(i, 1));
    }
    SCOPED_TRACE("byte by byte");
    // The decoded result must not depend on how the bytes arrive.
    ExpectFrames(c, bytes);
  }
}

// After an unknown kind, even a valid restore frame is not decoded: a failed decoder stays failed.
TEST(ForwardFrameDecoderTest, StaysFailedWhateverFollows) {
  ForwardFrameDecoder decoder;
  decoder.Feed("?");
  ForwardFrame frame;
  EXPECT_FALSE(decoder.Next(&frame));
  decoder.Feed(EncodeRestoreFrame());
  EXPECT_FALSE(decoder.Next(&frame));
  EXPECT_TRUE(decoder.Failed());
}

TEST(ForwardFrameDecoderTest, TakesPayloadAtTheLimitInChunks) {
  // kMaxCopyDataBytes - 1 letters plus the NUL that the encoder adds makes a payload of exactly
  // the limit.
  const QByteArray text(kMaxCopyDataBytes - 1, 'p');
  const QByteArray stream = EncodeCopyDataFrame(1, text) + EncodeRestoreFrame();
  std::vector<QByteArrayView> chunks;
  // 65536-byte chunks; first(min(...)) shortens the last one to what is left.
  for (qsizetype at = 0; at < stream.size(); at += 65536) {
    chunks.push_back(QByteArrayView(stream).sliced(at).first(
        std::min<qsizetype>(65536, stream.size() - at)));
  }
  bool failed = true;
  const std::vector<ForwardFrame> frames = Decode(chunks, &failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(frames.size(), 2u);
  // The payload includes the added NUL, so its size is the limit itself.
  EXPECT_EQ(frames[0].payload.size(), qsizetype{kMaxCopyDataBytes});
  EXPECT_EQ(CopyDataText(frames[0]), text);
  EXPECT_EQ(frames[1].kind, ForwardFrameKind::kRestore);
}

// The encoder appends a NUL and counts it in cbData: "xy" gets cbData 3, and "" gets cbData 1.
TEST(ForwardFrameEncodingTest, CopyDataCountsTheAddedNul) {
  using namespace Qt::Literals::StringLiterals;
  EXPECT_EQ(EncodeCopyDataFrame(0x01020304, "xy"),
            "C\x04\x03\x02\x01\x03\x00\x00\x00xy\0"_ba);
  EXPECT_EQ(EncodeCopyDataFrame(1, ""), "C\x01\0\0\0\x01\0\0\0\0"_ba);
  EXPECT_EQ(EncodeRestoreFrame(), "R");
}

// ---------------------------------------------------------------------------
// Between processes and threads

// The helper program, started with `arguments`; its stdout is collected.
struct Helper {
  // Both signals are connected before start, so no output and no exit is missed. out accumulates
  // everything the helper prints.
  explicit Helper(const QStringList& arguments) {
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [this] { out += process.readAllStandardOutput(); });
    QObject::connect(&process, &QProcess::finished, [this] { ended = true; });
    process.start(QStringLiteral(WGMQ_TEST_HELPER), arguments);
  }
  ~Helper() {
    // Kills a helper that is still running and waits up to 10 seconds, so the QProcess is not
    // destroyed while the process runs.
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(10000);
    }
  }
  bool WaitForLine(const QByteArray& line) {
    // Also stops waiting when the helper ends. It then returns true only if the line, followed by
    // a newline, was printed.
    return WaitUntil([&] { return out.contains(line + '\n') || ended; }) &&
           out.contains(line + '\n');
  }
  bool WaitForEnd() { return WaitUntil([&] { return ended; }); }

  QProcess process;
  QByteArray out;
  bool ended = false;
};

// Runs ForwardToRunningInstance on a thread of its own, so that a listener
// on this thread can answer (or not) while it blocks. Declare it before the
// listener: should the forwarder still wait when the test gives up, taking
// the listener down first lets it end instead of blocking the destructor.
struct ThreadedForward {
  // QThread::create runs the lambda on the new thread. result is written there and is read only
  // after ended is true.
  ThreadedForward(const QString& path, std::optional<QByteArray> argument)
      : thread(QThread::create([this, path, argument] {
          result = ForwardToRunningInstance(path, argument);
        })) {
    // finished is delivered to context on the test's thread, so ended changes only while that
    // thread runs its event loop.
    QObject::connect(thread.get(), &QThread::finished, &context,
                     [this] { ended = true; });
    thread->start();
  }
  // Waits for the forwarder to return; see the comment on declaration order above.
  ~ThreadedForward() { thread->wait(); }
  bool WaitForEnd() { return WaitUntil([&] { return ended; }); }

  QObject context;  // lives on the test's thread: `ended` is set there
  std::unique_ptr<QThread> thread;
  bool result = false;
  bool ended = false;
};

class ForwardServerTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    // The socket path lies inside the temporary dir, so each test gets a fresh one.
    path_ = dir_.filePath(QStringLiteral("wgmq-test"));
  }

  // Records what the server emits, in order.
  void Record(ForwardServer& server) {
    // events_ gets "R" for a restore and "C<dwData>:<text>" for copy data. For example, 7 and
    // "abc" give "C7:abc".
    QObject::connect(&server, &ForwardServer::restoreRequested,
                     [this] { events_.push_back("R"); });
    QObject::connect(&server, &ForwardServer::copyDataReceived,
                     [this](quint32 dwData, const QByteArray& text) {
                       events_.push_back("C" + QByteArray::number(dwData) +
                                         ":" + text);
                     });
  }

  QTemporaryDir dir_;
  QString path_;
  std::vector<QByteArray> events_;
};

struct ProcessCase {
  const char* name;
  QString mode;
  // mode is the helper's first argument; the socket path follows it, then these arguments.
  QStringList arguments;  // the second start's own arguments
  std::vector<QByteArray> events;
};

// "exit" is added only after the helper has ended, so the expected list shows that every signal
// arrived before the second start exited.
TEST_F(ForwardServerTest, SecondStartHandsOverItsFirstArgument) {
  const std::vector<ProcessCase> cases = {
      {"no argument", "forward", {}, {"R"}},
      {"path with a Japanese name and a blank", "forward",
       {QString::fromUtf8("/home/u/辞書 データ/広辞苑.txt")},
       {"R", "C1:/home/u/辞書 データ/広辞苑.txt"}},
      {"only the first argument", "forward", {"first", "second"},
       {"R", "C1:first"}},
      {"empty argument", "forward", {""}, {"R", "C1:"}},
      {"without QCoreApplication", "forward-noapp", {"/x/y z"},
       {"R", "C1:/x/y z"}},
  };
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    ForwardServer server;
    QString error;
    ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
    Record(server);
    std::unique_ptr<Helper> helper;
    bool endedDuringHandler = false;
    // The forwarder must still wait while the handler runs: give it the
    // chance to end early, which it must not take.
    QObject::connect(&server, &ForwardServer::copyDataReceived, [&] {
      endedDuringHandler = WaitUntil([&] { return helper->ended; }, 300);
    });
    // Made after the connection above; the handler reads helper only when the signal fires, by
    // which time helper is set.
    helper = std::make_unique<Helper>(QStringList{c.mode, path_} + c.arguments);
    ASSERT_TRUE(helper->WaitForEnd());
    events_.push_back("exit");

    std::vector<QByteArray> expected = c.events;
    expected.push_back("exit");
    EXPECT_EQ(events_, expected);
    EXPECT_FALSE(endedDuringHandler);
    EXPECT_EQ(helper->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper->process.exitCode(), 0);
    EXPECT_EQ(helper->out, "forwarded\n");
    EXPECT_EQ(helper->process.readAllStandardError(), "");
  }
}

TEST_F(ForwardServerTest, NobodyListeningEndsAtOnce) {
  // A dead instance's socket file: its listener was killed.
  const QString stale = dir_.filePath(QStringLiteral("stale"));
  {
    // Killing the listener leaves its socket file behind, with nobody accepting on it.
    Helper listener({"listen", stale});
    ASSERT_TRUE(listener.WaitForLine("listening"));
    listener.process.kill();
    ASSERT_TRUE(listener.WaitForEnd());
  }
  ASSERT_TRUE(QFileInfo::exists(stale));
  QFile plain(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();

  const struct {
    const char* name;
    QString path;
  } cases[] = {
      {"no socket file", dir_.filePath(QStringLiteral("none"))},
      {"socket file of a dead instance", stale},
      {"a file that is no socket", plain.fileName()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer clock;
    clock.start();
    // Each path must fail within 500 ms, without waiting or retrying.
    EXPECT_FALSE(ForwardToRunningInstance(c.path, QByteArray("/x")));
    EXPECT_LT(clock.elapsed(), 500);
  }
}

// Listen succeeds on a path where a killed listener left its socket file, and the new server is
// reached.
TEST_F(ForwardServerTest, ListenReplacesDeadInstancesSocket) {
  {
    Helper listener({"listen", path_});
    ASSERT_TRUE(listener.WaitForLine("listening"));
    listener.process.kill();
    ASSERT_TRUE(listener.WaitForEnd());
  }
  ASSERT_TRUE(QFileInfo::exists(path_));
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  Record(server);
  Helper forwarder({"forward", path_, "/after/restart"});
  ASSERT_TRUE(forwarder.WaitForEnd());
  EXPECT_EQ(forwarder.process.exitCode(), 0);
  EXPECT_EQ(events_, (std::vector<QByteArray>{"R", "C1:/after/restart"}));
}

TEST_F(ForwardServerTest, SocketFileIsOursOnlyAndGoesWithTheServer) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<ForwardServer>&)> end;
  } cases[] = {
      {"Close", [](auto& server) { server->Close(); }},
      {"destroyed", [](auto& server) { server.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = std::make_unique<ForwardServer>();
    QString error;
    ASSERT_TRUE(server->Listen(path_, &error)) << error.toStdString();
    EXPECT_TRUE(server->IsListening());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // No permission bits for group or others, and the file belongs to the effective user.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // Both Close and destruction must remove the socket file, and forwarding to it must then fail.
    c.end(server);
    EXPECT_FALSE(QFileInfo::exists(path_));
    EXPECT_FALSE(ForwardToRunningInstance(path_, std::nullopt));
  }
}

TEST_F(ForwardServerTest, ListenFailsWhereNoSocketCanBe) {
  ForwardServer server;
  QString error;
  // The parent folder does not exist, so no socket can be made. Listen fails and explains why in
  // error.
  EXPECT_FALSE(server.Listen(dir_.filePath("missing/wgmq-test"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(server.IsListening());
}

// A client on this thread that writes raw bytes and counts the answers.
struct RawClient {
  // Writes bytes without framing them. answers accumulates every byte the server sends back, and
  // closed records a disconnect. connectToServer returns at once.
  explicit RawClient(const QString& path) {
    QObject::connect(&socket, &QLocalSocket::readyRead,
                     [this] { answers += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected,
                     [this] { closed = true; });
    socket.connectToServer(path);
  }
  QLocalSocket socket;
  QByteArray answers;
  bool closed = false;
};

TEST_F(ForwardServerTest, ServerAnswersEveryFrameOfAStream) {
  using namespace Qt::Literals::StringLiterals;
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  Record(server);
  RawClient client(path_);
  // Three frames in one write. Copy data text stops at the first NUL, so "abc\0def" is recorded as
  // "abc", and an empty text is recorded as an empty string.
  client.socket.write(EncodeRestoreFrame() +
                      EncodeCopyDataFrame(7, "abc\0def"_ba) +
                      EncodeCopyDataFrame(1, ""));
  ASSERT_TRUE(WaitUntil([&] { return client.answers.size() >= 3; }));
  // One answer byte per frame, in order.
  EXPECT_EQ(client.answers, "KKK");
  EXPECT_EQ(events_, (std::vector<QByteArray>{"R", "C7:abc", "C1:"}));
}

TEST_F(ForwardServerTest, BadStreamCutsTheConnection) {
  const struct {
    const char* name;
    QByteArray bytes;
    std::vector<QByteArray> events;
  } cases[] = {
      {"unknown kind", "RX", {"R"}},
      {"cbData over the limit", CopyDataHeader(1, kMaxCopyDataBytes + 1), {}},
  };
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  Record(server);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    RawClient client(path_);
    client.socket.write(c.bytes);
    EXPECT_TRUE(WaitUntil([&] { return client.closed; }));
    EXPECT_EQ(events_, c.events);
  }
  // The server itself goes on serving.
  RawClient client(path_);
  client.socket.write(EncodeRestoreFrame());
  EXPECT_TRUE(WaitUntil([&] { return client.answers == "K"; }));
}

// The restore handler writes the next frame and runs the event loop for up to 300 ms. The copy
// data frame must not be delivered inside it: it arrives only after the handler returns, so it is
// recorded without " nested".
TEST_F(ForwardServerTest, HandlerWithNestedEventLoopGetsFramesInTurn) {
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  RawClient client(path_);
  int depth = 0;
  std::vector<QByteArray> seen;
  QObject::connect(&server, &ForwardServer::restoreRequested, [&] {
    seen.push_back(depth == 0 ? "R" : "R nested");
    ++depth;
    // Like a message box: the event loop runs while the next frame comes.
    client.socket.write(EncodeCopyDataFrame(1, "next"));
    // Times out by design: seen stays at one entry while the handler runs.
    WaitUntil([&] { return seen.size() > 1; }, 300);
    --depth;
  });
  QObject::connect(&server, &ForwardServer::copyDataReceived,
                   [&](quint32, const QByteArray& text) {
                     seen.push_back(depth == 0 ? text : text + " nested");
                   });
  client.socket.write(EncodeRestoreFrame());
  ASSERT_TRUE(WaitUntil([&] { return client.answers.size() >= 2; }));
  EXPECT_EQ(seen, (std::vector<QByteArray>{"R", "next"}));
  EXPECT_EQ(client.answers, "KK");
}

TEST_F(ForwardServerTest, ClosingInHandlerReleasesTheForwarderAtOnce) {
  // Declared before server, so the server is destroyed first and a forwarder still waiting can
  // end.
  std::unique_ptr<ThreadedForward> forward;
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  bool releasedInHandler = false;
  QObject::connect(&server, &ForwardServer::restoreRequested, [&] {
    // Closing inside the handler must end the connection before the handler returns. The handler
    // then runs the event loop until the forwarder thread has finished.
    server.Close();
    // The window may stay busy after closing (a last message box): the
    // forwarder must not wait for it.
    releasedInHandler = forward->WaitForEnd();
  });
  forward = std::make_unique<ThreadedForward>(path_, QByteArray("/lost"));
  ASSERT_TRUE(forward->WaitForEnd());
  EXPECT_TRUE(releasedInHandler);
  // The forwarder reports failure: the connection was closed before all its frames were answered.
  EXPECT_FALSE(forward->result);
  EXPECT_FALSE(server.IsListening());
  EXPECT_FALSE(QFileInfo::exists(path_));
}

TEST_F(ForwardServerTest, ForwarderNeedsAnAnswerToEveryFrame) {
  // A fake listener: answers the frames it gets with the bytes given, one
  // entry per frame, then closes the connection.
  const struct {
    const char* name;
    std::vector<QByteArray> answers;
    bool result;
  } cases[] = {
      {"both frames answered", {"K", "K"}, true},
      {"closed without answer", {}, false},
      {"wrong answer", {"X"}, false},
      {"closed after the restore", {"K"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before fake for the same reason as ThreadedForward: the listener goes first.
    std::optional<ThreadedForward> forward;
    QLocalServer fake;
    // Removes the socket file left by the previous round, since QLocalServer::listen does not
    // replace an existing one.
    QFile::remove(path_);
    ASSERT_TRUE(fake.listen(path_));
    QByteArray received;
    QObject::connect(&fake, &QLocalServer::newConnection, [&] {
      QLocalSocket* socket = fake.nextPendingConnection();
      // A decoder and an answer count per connection, held in shared_ptr so that the copies in the
      // readyRead lambda share them.
      auto frames = std::make_shared<ForwardFrameDecoder>();
      auto answered = std::make_shared<size_t>(0);
      QObject::connect(socket, &QLocalSocket::readyRead, [&, socket, frames,
                                                          answered] {
        const QByteArray bytes = socket->readAll();
        received += bytes;
        frames->Feed(bytes);
        ForwardFrame frame;
        while (frames->Next(&frame)) {
          // Once every given answer has been sent, the next frame is met with a disconnect and no
          // answer.
          if (*answered == c.answers.size()) {
            socket->disconnectFromServer();
            return;
          }
          socket->write(c.answers[(*answered)++]);
        }
      });
      // No answers at all: disconnect as soon as the connection is accepted.
      if (c.answers.empty()) socket->disconnectFromServer();
    });
    forward.emplace(path_, QByteArray("/a"));
    ASSERT_TRUE(forward->WaitForEnd());
    EXPECT_EQ(forward->result, c.result);
    if (c.result) {
      // On success the forwarder must have sent exactly a restore frame, then copy data with
      // dwData 1 and the argument.
      EXPECT_EQ(received, EncodeRestoreFrame() + EncodeCopyDataFrame(1, "/a"));
    }
  }
}

// The peer checks need a second user id; only root can take one on.
class ForwardPeerCheckTest : public ForwardServerTest {
 protected:
  void SetUp() override {
    // Skipped unless root. The temporary dir and path_ are set up only when the test runs.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
    ForwardServerTest::SetUp();
    // Under /tmp itself: the temp folder the tests run with may be one
    // that only we can enter.
    ASSERT_TRUE(reachable_.isValid());
    path_ = reachable_.filePath(QStringLiteral("wgmq-test"));
  }

  // Lets the other user reach the socket, so that only the peer check
  // stands in its way.
  void OpenToEveryone() {
    // 0711 lets other users pass through the folder without listing it. 0777 on the socket lets
    // anyone connect, so only the peer check can turn them away.
    ASSERT_EQ(::chmod(QFile::encodeName(reachable_.path()).constData(), 0711),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0777), 0);
  }

  // QTemporaryDir replaces the XXXXXX with a unique suffix.
  QTemporaryDir reachable_{QStringLiteral("/tmp/wgmq-test-XXXXXX")};
  // Passed first to the helper, which then runs under the other user id.
  const QString nobody_ = QStringLiteral("--uid=65534");
};

TEST_F(ForwardPeerCheckTest, ServerDoesNotReadAnotherUsersPeer) {
  ForwardServer server;
  QString error;
  ASSERT_TRUE(server.Listen(path_, &error)) << error.toStdString();
  OpenToEveryone();
  Record(server);
  // The helper's "raw" mode, run as the other user, must receive no answers, and the server must
  // emit nothing.
  Helper stranger({nobody_, "raw", path_});
  ASSERT_TRUE(stranger.WaitForEnd());
  EXPECT_EQ(stranger.process.exitCode(), 0);
  EXPECT_EQ(stranger.out, "acks=0\n");
  EXPECT_TRUE(events_.empty());
}

TEST_F(ForwardPeerCheckTest, ForwarderDoesNotTalkToAnotherUsersListener) {
  // The listener runs as root and accepts the connection, but only records what arrives.
  QLocalServer other;  // runs as root, the forwarder as nobody
  ASSERT_TRUE(other.listen(path_));
  OpenToEveryone();
  QByteArray received;
  bool closed = false;
  QObject::connect(&other, &QLocalServer::newConnection, [&] {
    QLocalSocket* socket = other.nextPendingConnection();
    QObject::connect(socket, &QLocalSocket::readyRead,
                     [&, socket] { received += socket->readAll(); });
    QObject::connect(socket, &QLocalSocket::disconnected,
                     [&] { closed = true; });
  });
  Helper forwarder({nobody_, "forward", path_, "/etc"});
  ASSERT_TRUE(forwarder.WaitForEnd());
  // The forwarder refuses to talk to a listener of another user: it reports "not forwarded" and
  // sends no byte before closing.
  EXPECT_EQ(forwarder.out, "not forwarded\n");
  ASSERT_TRUE(WaitUntil([&] { return closed; }));
  EXPECT_EQ(received, "");
}

}  // namespace
}  // namespace wgmq
