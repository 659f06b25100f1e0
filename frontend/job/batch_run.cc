/*
 * Runs a job from the main window: btnExecClick checks the inputs, enters the data folder, has
 * btnMakeBatClick fill the batch box, saves that text as "go.bat" in CP932, optionally copies
 * "header.dat" in, waits the delay with the event loop running, then starts the batch. Each
 * failure shows a message and stops the run before any later step. DeleteTempFiles separately
 * removes the batch's "$_" entries when its box is ticked.
 */
#include "frontend/job/batch_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "frontend/job/dump_list.h"
#include "frontend/platform/batch_runner.h"
#include "frontend/platform/cp932_codec.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

namespace {

const QString kErrorCaption = QStringLiteral("エラー");

// Waits while the window goes on painting and answering: the event loop
// runs until the time is up.
void WaitResponsive(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  // exec blocks here but dispatches events, so any handler, a window close included, can run
  // during the wait; callers must recheck their state after it returns.
  loop.exec();
}

}  // namespace

int ExecDelayMs(const QString& text) {
  int ms = 0;
  // A failed parse or a negative value falls back to 500: "abc" and "-5" give 500, while " 200"
  // gives 200 since leading blanks are allowed.
  if (!ParseWholeNumber(text, &ms) || ms < 0) return 500;
  return ms;
}

bool BatchFileBytes(const QStringList& lines, QByteArray* bytes, QString* error) {
  bytes->clear();
  for (const QString& line : lines) {
    QByteArray encoded;
    if (!EncodeCp932(line, &encoded)) {
      *error = QStringLiteral("Shift-JIS (CP932) で表せない文字があります: %1").arg(line);
      // Stops at the first line that cannot be encoded; bytes then holds only the earlier lines
      // and must not be written.
      return false;
    }
    *bytes += encoded + "\r\n";
  }
  return true;
}

// Only the first missing input is reported, in this order: output name, profile, then at least one
// non-empty dump row.
bool TForm1::CheckJobInputs() {
  const char* missing = nullptr;
  if (c_.edOutput->text().isEmpty()) {
    missing = "出力ファイルを指定してください";
  } else if (c_.cbbProfileName->currentText().isEmpty()) {
    missing = "プロファイルを指定してください";
  } else if (std::all_of(DumpCombos.begin(), DumpCombos.end(),
                         [](const QComboBox* box) { return box->currentText().isEmpty(); })) {
    missing = "辞書ファイルを指定してください";
  }
  if (!missing) return true;
  ShowMessage(this, kErrorCaption, QString::fromUtf8(missing));
  return false;
}

void TForm1::btnExecClick(int tag) {
  if (!CheckJobInputs()) return;
  // The batch is started in the data folder and written there; a failure here stops before
  // anything is written.
  if (!QDir::setCurrent(DataFolder)) {
    ShowErrorMessage(this, QStringLiteral("フォルダに移動できません: %1").arg(DataFolder));
    return;
  }
  // Tag 0 puts "@echo off" first; a false return has already shown its own message.
  if (!btnMakeBatClick(tag)) return;
  const QString batPath = JoinPath(DataFolder, QStringLiteral("go.bat"));
  QByteArray bytes;
  QString error;
  // toPlainText separates lines with LF only, so splitting on it and appending CR LF per line
  // gives Windows line ends.
  if (!BatchFileBytes(c_.memoBat->toPlainText().split(u'\n'), &bytes, &error)) {
    ShowErrorMessage(this, batPath + QStringLiteral(": ") + error);
    return;
  }
  QSaveFile file(batPath);
  // QSaveFile writes to a temporary file and replaces go.bat only on commit, so a failed write
  // leaves the previous go.bat untouched.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    ShowErrorMessage(this, QStringLiteral("ファイルを作成できません: %1\n%2").arg(batPath, file.errorString()));
    return;
  }
  const QString headerTarget = JoinPath(DataFolder, QStringLiteral("header.dat"));
  // Copies only when the box is ticked and the data folder lacks header.dat; an existing one is
  // never overwritten.
  if (c_.cbHeaderDat->isChecked() && !QFileInfo::exists(headerTarget)) {
    const QString source = FindProgramFile(ExeDir, ExePath, QStringLiteral("header.dat"));
    std::error_code ignored;  // a failed copy is not reported, as designed
    std::filesystem::copy_file(QFile::encodeName(source).toStdString(),
                               QFile::encodeName(headerTarget).toStdString(),
                               std::filesystem::copy_options::skip_existing, ignored);
    AddDebugLog(QStringLiteral("/c copy \"%1\" \"%2\"").arg(source, DataFolder));
    WaitResponsive(1000);
  }
  WaitResponsive(ExecDelayMs(c_.edExecDelay->text()));
  // Closed during the waits: the job went with the window.
  if (closed_) return;
  // A batch that cannot even be started would otherwise leave the user
  // waiting for a word list that never comes.
  if (!StartBatch(FindProgramFile(ExeDir, ExePath, QStringLiteral("wgmq-batch")), batPath,
                  DataFolder, &error)) {
    ShowErrorMessage(this, error);
  }
}

void TForm1::btnExplClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(DataFolder)); }

void TForm1::DeleteTempFiles() {
  if (!c_.cbDelTemp->isChecked()) return;
  QDir::setCurrent(DataFolder);
  // ListFiles matches "$_*" without regard to case and also returns folders; the isFile test keeps
  // folders from being removed.
  for (const QString& path : ListFiles(DataFolder, QStringLiteral("$_*"))) {
    if (QFileInfo(path).isFile()) QFile::remove(path);
  }
  AddDebugLog(QStringLiteral("/c del $_*"));
}

}  // namespace wgmq
