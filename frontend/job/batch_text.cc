/*
 * Builds the text of the batch: CurrentBatchJob gathers the job from the window's controls,
 * BatchSetLines turns it into "set" lines, and btnMakeBatClick writes them into memoBat followed
 * by the lines of "bat-base.src" as split by TemplateLines. The memo's text is what btnExecClick
 * later saves as "go.bat".
 */
#include "frontend/job/batch_text.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "frontend/platform/cp932_codec.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QString QuoteBatchValue(const QString& value) {
  QString quoted = value;
  // Example: a"b becomes "a""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

bool BatchSetLines(const BatchJob& job, bool echoOff, QStringList* lines, QString* error) {
  QString args;
  // Every row, empty ones included, is followed by a blank and none is quoted: "01.txt" with six
  // empty rows gives "01.txt" followed by seven blanks.
  for (const QString& row : job.rows) args += row + u' ';
  // The array's order is the order of the "set" lines; only args and kanaflipEnable go in
  // unquoted.
  const std::pair<const char*, QString> values[] = {
      {"args", args},
      {"dataFolder", QuoteBatchValue(job.dataFolder)},
      {"glossmillExe", QuoteBatchValue(job.glossmillExe)},
      {"kanaflipEnable", job.kanaflipEnable ? QStringLiteral("1") : QStringLiteral("0")},
      {"kanaflipExe", QuoteBatchValue(job.kanaflipExe)},
      {"linkweldExe", QuoteBatchValue(job.linkweldExe)},
      {"meCabDir", QuoteBatchValue(job.meCabFolder + QStringLiteral("/bin/mecab"))},
      {"lastOutput", QuoteBatchValue(job.lastOutput)},
  };
  lines->clear();
  if (echoOff) *lines << QStringLiteral("@echo off");
  for (const auto& [name, value] : values) {
    // On failure lines keeps the lines added before the bad value, so callers must discard them.
    if (HasLineBreak(value)) {
      *error = QStringLiteral("改行を含む値はバッチに書けません (%1): %2")
                   .arg(QString::fromLatin1(name), value);
      return false;
    }
    *lines << QStringLiteral("set ") + QString::fromLatin1(name) + u'=' + value;
  }
  return true;
}

bool TemplateLines(const QByteArray& bytes, QStringList* lines) {
  QString text;
  if (!DecodeCp932(bytes, &text)) return false;
  *lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // Only one trailing empty piece is dropped: "a\r\nb\r\n" gives "a","b", but "a\n\n" gives
  // "a","".
  if (!lines->isEmpty() && lines->last().isEmpty()) lines->removeLast();
  return true;
}

BatchJob TForm1::CurrentBatchJob() const {
  BatchJob job;
  for (int row = 0; row < 7; ++row) job.rows[row] = DumpCombos[row]->currentText();
  job.dataFolder = DataFolder;
  // The program paths come from the edit boxes' tool tips, not from their visible text.
  job.glossmillExe = c_.edGlossmill->toolTip();
  job.kanaflipEnable = c_.CbKanaflip->isChecked();
  job.kanaflipExe = c_.edKanaflip->toolTip();
  job.linkweldExe = c_.edLinkWeld->toolTip();
  // The label's text is taken as it stands; BatchSetLines appends "/bin/mecab" to it.
  job.meCabFolder = c_.lbMeCabDir->text();
  job.lastOutput = c_.edOutput->text();
  return job;
}

bool TForm1::btnMakeBatClick(int tag) {
  // Cleared first, so a failed BatchSetLines leaves the memo empty, and a failed template read
  // leaves only the "set" lines in it.
  c_.memoBat->clear();
  QStringList lines;
  QString error;
  if (!BatchSetLines(CurrentBatchJob(), tag == 0, &lines, &error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  for (const QString& line : lines) c_.memoBat->appendPlainText(line);
  const QString path = FindProgramFile(ExeDir, ExePath, QStringLiteral("bat-base.src"));
  QFile file(path);
  QStringList templateLines;
  if (!file.open(QIODevice::ReadOnly)) {
    ShowErrorMessage(this, QStringLiteral("ファイルを開けません: %1\n%2").arg(path, file.errorString()));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A read error and bytes that are not CP932 get the same message.
  if (file.error() != QFileDevice::NoError || !TemplateLines(bytes, &templateLines)) {
    ShowErrorMessage(this, QStringLiteral("ファイルを読み込めません: %1").arg(path));
    return false;
  }
  for (const QString& line : templateLines) c_.memoBat->appendPlainText(line);
  return true;
}

}  // namespace wgmq
