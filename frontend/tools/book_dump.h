// Our own dumper, bookdump, which the EBDump menu item runs when no outside
// EBDump is installed: what its output lines mean and which rows its dumps
// fill. The window talks to it through its command line alone:
//
//   bookdump --list BOOK
//       stdout: one "N<TAB>DIRECTORY<TAB>TITLE" line per subbook, N from 1,
//       TITLE in UTF-8.
//   bookdump BOOK --subbook N --out FOLDER
//       stdout: the bare file name of each dump once it is in place.
//       stderr: "progress: K/N NAME P%" lines while a dump is written, and
//       "bookdump: ..." warnings and errors.
//       Exit 0; 3 when the dumps are written but some pages could not be
//       read (the warnings say which); 1 or 2 on an error. SIGTERM removes
//       its temporary files and ends it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace wgmq {

inline constexpr char kBookDumpName[] = "bookdump";
// The exit status of a run whose dumps are written despite unreadable pages.
inline constexpr int kBookDumpWarningStatus = 3;

// bookdump where the window finds its companions (FindProgramFile): the
// program folder, beside the executable, the install tree. "" when none of
// them holds an executable file of that name.
QString FindBookDump(const QString& exeDir, const QString& exePath);

struct Subbook {
  int number = 0;  // what --subbook takes
  QString directory;
  QString title;
  bool operator==(const Subbook&) const = default;
};

// The subbooks listed by `bookdump --list`, in order. A line that is not a
// number from 1, a tab, a non-empty directory, a tab and a title, or that
// repeats an earlier number, is left out and appended to `rejected` (when
// given); empty lines are skipped. A CR before the line end is dropped.
QList<Subbook> ParseSubbookList(const QByteArray& output, QStringList* rejected = nullptr);

// How a subbook is offered in the choice list: "N: TITLE (DIRECTORY)".
QString SubbookChoiceText(const Subbook& subbook);

struct DumpProgress {
  int index = 0;    // the dump being written, from 1
  int count = 0;    // how many dumps the run writes
  QString name;     // its file name
  int percent = 0;  // how much of that dump is written, 0 to 100
  bool operator==(const DumpProgress&) const = default;
};

// A progress line of bookdump's stderr, "progress: K/N NAME P%"; nullopt for
// any other line, and for one whose numbers cannot be (K outside 1..N, P
// above 100), so that it is shown as a message rather than lost.
std::optional<DumpProgress> ParseProgressLine(const QString& line);

// Where the whole run stands, out of count * 100.
int ProgressValue(const DumpProgress& progress);

// The progress dialog's text for a progress line.
QString ProgressLabel(const DumpProgress& progress);

// The dump file names bookdump printed on stdout, in order. A line that is
// not a bare file name (a folder in it, "..") is left out and appended to
// `rejected` (when given), so that no row ever names a file outside the
// data folder; empty lines are skipped, a CR before the line end dropped.
QStringList WrittenDumpNames(const QByteArray& output, QStringList* rejected = nullptr);

// The texts of the seven rows for the dumps `names`: the first seven in
// order, then empty rows.
std::array<QString, 7> DumpRowTexts(const QStringList& names);

// How a run of bookdump ended.
struct BookDumpResult {
  bool started = false;   // false: it could not be started; startError says why
  bool canceled = false;  // the user cancelled it
  bool exited = false;    // it ended by exiting, not by a signal
  int exitCode = -1;
  QByteArray output;      // all of its standard output
  QStringList messages;   // its standard error lines other than progress lines
  QString startError;
};

// The error to show for a run that was not cancelled, "" when it went
// well: exit status 0, or the warning status when `warningsAllowed`. The
// text is bookdump's own messages when it gave any.
QString BookDumpErrorText(const BookDumpResult& result, bool warningsAllowed,
                          const QString& program);

// A message made of `heading` and `lines`: at most kShownMessageLines of
// them, then a line that says how many more there were.
inline constexpr int kShownMessageLines = 20;
QString MessageListText(const QString& heading, const QStringList& lines);

// Splits a byte stream that arrives in pieces into UTF-8 lines.
class LineSplitter {
 public:
  // The lines completed by `bytes`, without their line ends (LF, or CR LF).
  QStringList Feed(const QByteArray& bytes);
  // The unterminated last line, if any, once the stream has ended.
  QStringList Finish();

 private:
  QByteArray rest_;
};

}  // namespace wgmq
