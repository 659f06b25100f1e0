// One run of bookdump that never blocks the window: its standard output is
// collected, its progress lines move a window-modal progress dialog, and
// the dialog's cancel button ends it with SIGTERM, on which bookdump
// removes its temporary files.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "frontend/tools/book_dump.h"

class QLabel;
class QProcess;
class QProgressBar;
class QProgressDialog;
class QTimer;
class QWidget;

namespace wgmq {

class BookDumpRun : public QObject {
  Q_OBJECT

 public:
  using Result = BookDumpResult;

  // Runs `program` with `arguments` in `folder`. The progress dialog belongs
  // to `window`, shows `label` until the first progress line, and appears
  // after `showAfterMs`, so that a quick run shows nothing. `done` is called
  // once, from the event loop, when the run has ended, been cancelled and
  // ended, or could not start; the run deletes itself afterwards.
  BookDumpRun(QWidget* window, const QString& program, const QStringList& arguments,
              const QString& folder, const QString& label, int showAfterMs,
              std::function<void(const Result&)> done);
  ~BookDumpRun() override;

  void Start();
  // What the dialog's cancel button does: SIGTERM, and once it has ended
  // `done` hears of a cancelled run. A program that ignores the signal is
  // killed after kKillAfterMs.
  void Cancel();
  // Ends a run that is still going without telling `done` (the window is
  // closing): SIGTERM, then a kill if it has not ended within kKillAfterMs.
  void Stop();

  static constexpr int kKillAfterMs = 5000;

 private:
  void ReadErrors(const QByteArray& bytes);
  void TakeErrorLine(const QString& line);
  void Ended(bool started, bool exited, int exitCode);
  void Deliver();

  std::unique_ptr<QProcess> process_;
  QPointer<QProgressDialog> dialog_;
  QLabel* label_ = nullptr;        // owned by the dialog
  QProgressBar* bar_ = nullptr;    // owned by the dialog
  QTimer* showTimer_ = nullptr;
  QTimer* killTimer_ = nullptr;
  QString program_;
  QStringList arguments_;
  LineSplitter errorLines_;
  Result result_;
  std::function<void(const Result&)> done_;
  bool ended_ = false;
};

}  // namespace wgmq
