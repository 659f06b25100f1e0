/*
 * Helpers for the window tests read and write files, including CP932 ini text with CR LF line
 * ends. A WindowTest fixture runs a real TForm1 on a temporary program folder of its own. The
 * constructor replaces the error box and the three dialogs with hooks that record titles and
 * requests and answer from queues the test fills, so no modal window ever waits. The destructor
 * destroys the window before clearing the hooks and restores the working directory, which starting
 * a tool may change.
 */
#include <gtest/gtest.h>

#include "tests/frontend/window_test_support.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include "frontend/platform/cp932_codec.h"
#include "frontend/platform/dialogs.h"
#include "frontend/shell/version.h"

namespace wgmq::test {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // An unreadable file gives the same empty result as an empty file.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // ASSERT in a void helper only returns from this function; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

QByteArray IniBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    QByteArray encoded;
    // EXPECT rather than ASSERT: a line that cannot be encoded records a failure, yet the
    // remaining lines are still added. Every line, the last included, ends in CR LF.
    EXPECT_TRUE(EncodeCp932(line, &encoded)) << line.toStdString();
    bytes += encoded + "\r\n";
  }
  return bytes;
}

namespace {

// The first queued answer, or a cancel when none is left.
template <typename T>
std::optional<T> TakeAnswer(std::deque<std::optional<T>>& answers) {
  // An empty queue answers nullopt, the same as a cancelled dialog.
  if (answers.empty()) return std::nullopt;
  std::optional<T> answer;
  answer.swap(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

WindowTest::WindowTest() : startDir_(QDir::currentPath()) {
  // The hooks capture `this`, which is why the destructor resets every hook.
  SetErrorMessageHook([this](const QString& text) { errors_ << text; });
  SetOpenFileDialogHook([this](const OpenFileRequest& request) -> std::optional<QString> {
    dialogTitles_ << request.title;
    if (dialogAnswers_.empty()) return std::nullopt;
    std::optional<QString> answer;
    answer.swap(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    return answer;
  });
  SetFolderDialogHook([this](const FolderRequest& request) {
    folderTitles_ << request.title;
    return TakeAnswer(folderAnswers_);
  });
  SetChoiceDialogHook([this](const ChoiceRequest& request) {
    choiceRequests_ << request;
    return TakeAnswer(choiceAnswers_);
  });
}

WindowTest::~WindowTest() {
  // The window goes first, while the hooks still point at a living fixture.
  form_.reset();
  SetErrorMessageHook({});
  SetOpenFileDialogHook({});
  SetFolderDialogHook({});
  SetChoiceDialogHook({});
  QDir::setCurrent(startDir_);
}

TForm1& WindowTest::Start(const QStringList& arguments) {
  StartInfo start;
  start.exeDir = exeDir_.path();
  // An empty exePath_ means "wgmq" inside the program folder.
  start.exePath = exePath_.isEmpty() ? start.exeDir + QStringLiteral("/wgmq") : exePath_;
  start.arguments = arguments;
  // A fixed version, so the version labels can be compared with literal texts.
  start.version = ParseVersion(QStringLiteral("0.8.1.92"));
  form_ = std::make_unique<TForm1>(start);
  form_->show();
  return *form_;
}

void WindowTest::Close() {
  form_->close();
  form_.reset();
}

TForm1& WindowTest::Restart() {
  Close();
  return Start();
}

QString WindowTest::MakeFolder(const QString& relative) {
  const QString path = scratch_.path() + u'/' + relative;
  QDir().mkpath(path);
  return path;
}

QStringList WindowTest::LogEntries() {
  const QStringList lines = c().Memo1->toPlainText().split(u'\n');
  QStringList entries;
  // Odd indices only: with lines {separator, "a", separator, "b"} the result is {"a", "b"}.
  for (qsizetype i = 1; i < lines.size(); i += 2) entries << lines[i];
  return entries;
}

}  // namespace wgmq::test
