/*
 * Reads bookdump's stdout and stderr and runs it from the window in two steps. StartBookDump asks
 * for a book folder and runs the listing. BookDumpListed parses the subbooks, lets the user choose
 * when there is more than one, and runs the dump into DataFolder. BookDumpFinished fills the seven
 * dump rows with the written file names. Only one run exists at a time, held in bookDumpRun_. Each
 * step captures DataFolder when it starts and compares it when the result arrives.
 */
#include "frontend/tools/book_dump.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/main_window.h"
#include "frontend/tools/book_dump_run.h"

namespace wgmq {

namespace {

const QString kErrorCaption = QStringLiteral("エラー");

// The lines of a program's output, CR before the line end dropped, empty
// lines left out.
QStringList OutputLines(const QByteArray& output) {
  LineSplitter splitter;
  QStringList lines = splitter.Feed(output);
  lines << splitter.Finish();
  // QString() compares equal to "", so this drops every empty line, including one that held only
  // CR LF.
  lines.removeAll(QString());
  return lines;
}

// A decimal number from 1 written with digits alone (no sign, no blank).
std::optional<int> PositiveNumber(QStringView text) {
  // Nine digits at most keeps value * 10 + digit within int: the largest is 999999999.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  // Rejects "0" and "000", which pass the digit check.
  if (value < 1) return std::nullopt;
  return value;
}

}  // namespace

QString FindBookDump(const QString& exeDir, const QString& exePath) {
  const QString path = FindProgramFile(exeDir, exePath, QLatin1String(kBookDumpName));
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable() ? path : QString();
}

QList<Subbook> ParseSubbookList(const QByteArray& output, QStringList* rejected) {
  QList<Subbook> subbooks;
  for (const QString& line : OutputLines(output)) {
    const qsizetype first = line.indexOf(u'\t');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u'\t', first + 1);
    Subbook subbook;
    // Requires both tabs and at least one character between them. For "1\tDIR\tTitle", first = 1
    // and second = 5. With no tab, second is −1, which never exceeds first + 1 = 0. The title may
    // be empty and may itself hold tabs.
    bool good = second > first + 1;  // two tabs with a directory between them
    if (good) {
      // A line that starts with a tab gives an empty number text and is rejected.
      const std::optional<int> number = PositiveNumber(QStringView(line).left(first));
      good = number.has_value();
      if (good) {
        subbook.number = *number;
        // For a repeated number, the first line listed wins; later ones go to `rejected`.
        good = std::none_of(subbooks.begin(), subbooks.end(),
                            [&](const Subbook& seen) { return seen.number == *number; });
      }
    }
    if (!good) {
      if (rejected) *rejected << line;
      continue;
    }
    // For "12\tjt\tX", first = 2 and second = 5, so the directory is mid(3, 2) = "jt" and the
    // title is "X".
    subbook.directory = line.mid(first + 1, second - first - 1);
    subbook.title = line.mid(second + 1);
    subbooks << subbook;
  }
  return subbooks;
}

QString SubbookChoiceText(const Subbook& subbook) {
  // The two-argument arg() fills %2 and %3 in one pass, so a "%3" inside the title is not replaced
  // by the directory.
  return QStringLiteral("%1: %2 (%3)").arg(subbook.number).arg(subbook.title, subbook.directory);
}

std::optional<DumpProgress> ParseProgressLine(const QString& line) {
  static const QRegularExpression pattern(
      QStringLiteral("^progress: ([0-9]{1,4})/([0-9]{1,4}) (\\S+) ([0-9]{1,3})%$"));
  const QRegularExpressionMatch match = pattern.match(line);
  if (!match.hasMatch()) return std::nullopt;
  DumpProgress progress;
  progress.index = match.captured(1).toInt();
  progress.count = match.captured(2).toInt();
  progress.name = match.captured(3);
  progress.percent = match.captured(4).toInt();
  // A count of 0 always fails, since index is at least 1 and so exceeds the count.
  if (progress.index < 1 || progress.index > progress.count || progress.percent > 100) {
    return std::nullopt;
  }
  return progress;
}

int ProgressValue(const DumpProgress& progress) {
  // Each finished dump counts 100. Dump 2 of 3 at 40% gives 140 out of 300.
  return (progress.index - 1) * 100 + progress.percent;
}

QString ProgressLabel(const DumpProgress& progress) {
  return QStringLiteral("ダンプを作成しています: %1 (%2/%3)")
      .arg(progress.name)
      .arg(progress.index)
      .arg(progress.count);
}

QStringList WrittenDumpNames(const QByteArray& output, QStringList* rejected) {
  QStringList names;
  for (const QString& line : OutputLines(output)) {
    if (IsBareFileName(line)) {
      names << line;
    } else if (rejected) {
      *rejected << line;
    }
  }
  return names;
}

std::array<QString, 7> DumpRowTexts(const QStringList& names) {
  std::array<QString, 7> rows;
  // Names beyond the seventh are dropped; with fewer names, the remaining entries stay empty
  // strings.
  for (qsizetype i = 0; i < qsizetype(rows.size()) && i < names.size(); ++i) rows[i] = names[i];
  return rows;
}

QString BookDumpErrorText(const BookDumpResult& result, bool warningsAllowed,
                          const QString& program) {
  // The checks go from worst to mildest: no start, then an end by signal, then the exit code.
  if (!result.started) {
    return QStringLiteral("bookdump を起動できません: %1\n%2").arg(program, result.startError);
  }
  if (!result.exited) {
    return MessageListText(QStringLiteral("bookdump が異常終了しました。"), result.messages);
  }
  if (result.exitCode == 0 || (warningsAllowed && result.exitCode == kBookDumpWarningStatus)) {
    return QString();
  }
  // A bare exit code is shown only when bookdump wrote no message of its own.
  if (result.messages.isEmpty()) {
    return QStringLiteral("bookdump が終了コード %1 で終わりました。").arg(result.exitCode);
  }
  return MessageListText(QString(), result.messages);
}

QString MessageListText(const QString& heading, const QStringList& lines) {
  // With 25 lines, 20 are shown, followed by "ほか 5 行".
  QStringList shown = lines.mid(0, kShownMessageLines);
  if (lines.size() > kShownMessageLines) {
    shown << QStringLiteral("ほか %1 行").arg(lines.size() - kShownMessageLines);
  }
  // The newline between heading and lines is added only when both exist.
  if (heading.isEmpty() || shown.isEmpty()) return heading + shown.join(u'\n');
  return heading + u'\n' + shown.join(u'\n');
}

QStringList LineSplitter::Feed(const QByteArray& bytes) {
  rest_ += bytes;
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype end; (end = rest_.indexOf('\n', start)) >= 0; start = end + 1) {
    qsizetype stop = end;
    // Only a CR that directly ends the line is dropped. For Feed("a\r\nb") the result is ["a"],
    // and "b" waits in rest_.
    if (stop > start && rest_[stop - 1] == '\r') --stop;
    lines << QString::fromUtf8(rest_.constData() + start, stop - start);
  }
  // The unterminated tail is kept, so a UTF-8 character split across two pieces is decoded whole
  // once its line completes.
  rest_.remove(0, start);
  return lines;
}

QStringList LineSplitter::Finish() {
  if (rest_.isEmpty()) return {};
  QByteArray last;
  // Swapping leaves rest_ empty, so a second Finish returns no line.
  last.swap(rest_);
  if (last.endsWith('\r')) last.chop(1);
  return {QString::fromUtf8(last)};
}

// The window's side: the book folder, the subbook, the run, the rows.

bool TForm1::BookDumpAvailable() const {
  // The executable bit is checked on each call, so a program removed after start-up is noticed.
  return !bookDumpProgram_.isEmpty() && QFileInfo(bookDumpProgram_).isExecutable();
}

void TForm1::StartBookDump() {
  // Enforces one run at a time. The pointer is cleared only when a run's result is delivered.
  if (bookDumpRun_) {
    AddDebugLog(QStringLiteral("bookdump: 前の実行が終わっていません"));
    return;
  }
  FolderRequest request;
  request.title = QStringLiteral("EPWING の本のフォルダを選択");
  request.initialFolder = DataFolder;
  const std::optional<QString> book = RunFolderDialog(this, request);
  QDir::setCurrent(DataFolder);
  if (!book) return;
  AddDebugLog(QStringLiteral("bookdump --list ") + *book);
  // Captured so that the later steps can tell whether another data folder was opened while
  // bookdump ran.
  const QString folder = DataFolder;
  // The listing's dialog appears only after 500 ms, so a quick listing shows none; the dump passes
  // 0.
  StartBookDumpRun({QStringLiteral("--list"), *book}, QStringLiteral("本の中を調べています…"),
                   500, [this, book = *book, folder](const BookDumpResult& result) {
                     BookDumpListed(book, folder, result);
                   });
}

void TForm1::StartBookDumpRun(const QStringList& arguments, const QString& label, int showAfterMs,
                              std::function<void(const BookDumpResult&)> done) {
  bookDumpRun_ = new BookDumpRun(
      this, bookDumpProgram_, arguments, DataFolder, label, showAfterMs,
      [this, done = std::move(done)](const BookDumpResult& result) {
        // Cleared before `done` runs, because BookDumpListed starts the dump from inside its own
        // `done` and would otherwise be refused as a second run.
        bookDumpRun_ = nullptr;
        done(result);
      });
  bookDumpRun_->Start();
}

bool TForm1::BookDumpSucceeded(const BookDumpResult& result, bool warningsAllowed) {
  // bookdump's messages go to the log even when the run was cancelled or failed.
  for (const QString& line : result.messages) AddDebugLog(line);
  if (result.canceled) {
    AddDebugLog(QStringLiteral("bookdump: 中止しました"));
    return false;
  }
  AddDebugLog(QStringLiteral("bookdump: 終了コード %1").arg(result.exitCode));
  const QString error = BookDumpErrorText(result, warningsAllowed, bookDumpProgram_);
  if (error.isEmpty()) return true;
  ShowMessage(this, kErrorCaption, error);
  return false;
}

void TForm1::BookDumpListed(const QString& book, const QString& folder,
                            const BookDumpResult& result) {
  // For the listing, the warning status counts as an error.
  if (!BookDumpSucceeded(result, false)) return;
  QStringList rejected;
  const QList<Subbook> subbooks = ParseSubbookList(result.output, &rejected);
  for (const QString& line : rejected) AddDebugLog(QStringLiteral("bookdump --list: ") + line);
  if (subbooks.isEmpty()) {
    ShowMessage(this, kErrorCaption, QStringLiteral("副本が見つかりません: %1").arg(book));
    return;
  }
  qsizetype chosen = 0;
  if (subbooks.size() > 1) {
    ChoiceRequest request;
    request.title = QStringLiteral("副本の選択");
    request.label = QStringLiteral("ダンプする副本を選んでください");
    for (const Subbook& subbook : subbooks) request.items << SubbookChoiceText(subbook);
    const std::optional<int> pick = RunChoiceDialog(this, request);
    // Closing the choice, or an index outside the list, ends the command quietly.
    if (!pick || *pick < 0 || *pick >= subbooks.size()) return;
    chosen = *pick;
  }
  // Another data folder was opened while the book was being read: the
  // dumps would go where the user no longer looks.
  if (folder != DataFolder) {
    AddDebugLog(QStringLiteral("bookdump: データフォルダが変わったので中止しました"));
    return;
  }
  // The subbook's number from the listing is what --subbook takes, and the dumps go to the current
  // data folder.
  const QStringList arguments = {book, QStringLiteral("--subbook"),
                                 QString::number(subbooks[chosen].number), QStringLiteral("--out"),
                                 DataFolder};
  AddDebugLog(QStringLiteral("bookdump ") + arguments.join(u' '));
  StartBookDumpRun(arguments, QStringLiteral("ダンプを作成しています…"), 0,
                   [this, folder](const BookDumpResult& result) {
                     BookDumpFinished(folder, result);
                   });
}

void TForm1::BookDumpFinished(const QString& folder, const BookDumpResult& result) {
  // Here the warning status counts as success; the warning is shown after the rows are filled.
  if (!BookDumpSucceeded(result, true)) return;
  QStringList rejected;
  const QStringList names = WrittenDumpNames(result.output, &rejected);
  for (const QString& line : rejected) AddDebugLog(QStringLiteral("bookdump: ") + line);
  for (const QString& name : names) AddDebugLog(name);
  if (names.isEmpty()) {
    ShowMessage(this, kErrorCaption, QStringLiteral("bookdump はダンプを作成しませんでした。"));
    return;
  }
  if (folder != DataFolder) {
    // Another data folder was opened meanwhile: its rows are not this
    // book's, so the user is only told where the dumps went.
    ShowMessage(this, QStringLiteral("ダンプ"),
                QStringLiteral("ダンプは %1 に作成されました。").arg(folder));
    return;
  }
  const std::array<QString, 7> rows = DumpRowTexts(names);
  for (int row = 0; row < 7; ++row) {
    // Stops at the first row SetDumpRow refuses, leaving that row and the later ones as they were.
    if (!SetDumpRow(row, rows[row])) return;
  }
  // Shown only once all seven rows are set, together with bookdump's messages naming the
  // unreadable pages.
  if (result.exitCode == kBookDumpWarningStatus) {
    ShowMessage(this, QStringLiteral("警告"),
                MessageListText(QStringLiteral("ダンプは作成しましたが、読めないページがありました。"),
                                result.messages));
  }
}

}  // namespace wgmq
