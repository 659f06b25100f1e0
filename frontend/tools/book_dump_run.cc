#include "frontend/tools/book_dump_run.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace wgmq {

BookDumpRun::BookDumpRun(QWidget* window, const QString& program, const QStringList& arguments,
                         const QString& folder, const QString& label, int showAfterMs,
                         std::function<void(const Result&)> done)
    : QObject(window),
      process_(std::make_unique<QProcess>()),
      program_(program),
      arguments_(arguments),
      done_(std::move(done)) {
  process_->setWorkingDirectory(folder);
  connect(process_.get(), &QProcess::readyReadStandardOutput, this,
          [this] { result_.output += process_->readAllStandardOutput(); });
  connect(process_.get(), &QProcess::readyReadStandardError, this,
          [this] { ReadErrors(process_->readAllStandardError()); });
  connect(process_.get(), &QProcess::finished, this,
          [this](int exitCode, QProcess::ExitStatus status) {
            Ended(true, status == QProcess::NormalExit, exitCode);
          });
  connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Only a failed start means that no finished() will follow.
    if (error != QProcess::FailedToStart || ended_) return;
    result_.startError = process_->errorString();
    Ended(false, false, -1);
  });

  // The dialog's parts are ours, so that each has its name and its
  // accessible name; the bar is moved directly, never through the dialog's
  // setValue, which runs the event loop from inside the output handler.
  auto* dialog = new QProgressDialog(window);
  dialog_ = dialog;
  dialog->setObjectName(QStringLiteral("dlgBookDump"));
  dialog->setWindowTitle(QStringLiteral("EPWING の本のダンプ"));
  dialog->setAccessibleName(dialog->windowTitle());
  label_ = new QLabel(label, dialog);
  label_->setObjectName(QStringLiteral("lbBookDump"));
  label_->setAccessibleName(QStringLiteral("ダンプの状況"));
  dialog->setLabel(label_);
  bar_ = new QProgressBar(dialog);
  bar_->setObjectName(QStringLiteral("pbBookDump"));
  bar_->setAccessibleName(QStringLiteral("ダンプの進み具合"));
  bar_->setRange(0, 0);  // busy until the first progress line
  dialog->setBar(bar_);
  auto* cancel = new QPushButton(QStringLiteral("中止"), dialog);
  cancel->setObjectName(QStringLiteral("btnBookDumpCancel"));
  cancel->setAccessibleName(QStringLiteral("ダンプを中止"));
  dialog->setCancelButton(cancel);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->reset();  // stops the dialog's own timer: it is shown below
  connect(dialog, &QProgressDialog::canceled, this, &BookDumpRun::Cancel);

  showTimer_ = new QTimer(this);
  showTimer_->setSingleShot(true);
  showTimer_->setInterval(showAfterMs);
  connect(showTimer_, &QTimer::timeout, this, [this] {
    if (dialog_ && !ended_ && !result_.canceled) dialog_->show();
  });
  killTimer_ = new QTimer(this);
  killTimer_->setSingleShot(true);
  killTimer_->setInterval(kKillAfterMs);
  connect(killTimer_, &QTimer::timeout, this, [this] {
    if (process_->state() != QProcess::NotRunning) process_->kill();
  });
}

BookDumpRun::~BookDumpRun() {
  Stop();
  delete dialog_.data();
}

void BookDumpRun::Start() {
  process_->start(program_, arguments_);
  showTimer_->start();
}

void BookDumpRun::Cancel() {
  if (ended_ || result_.canceled) return;
  result_.canceled = true;
  if (dialog_) dialog_->hide();
  process_->terminate();
  killTimer_->start();
}

void BookDumpRun::Stop() {
  done_ = nullptr;
  if (dialog_) dialog_->hide();
  if (process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(kKillAfterMs)) {
    process_->kill();
    process_->waitForFinished(kKillAfterMs);
  }
}

void BookDumpRun::ReadErrors(const QByteArray& bytes) {
  for (const QString& line : errorLines_.Feed(bytes)) TakeErrorLine(line);
}

void BookDumpRun::TakeErrorLine(const QString& line) {
  const std::optional<DumpProgress> progress = ParseProgressLine(line);
  if (!progress) {
    result_.messages << line;
  } else if (dialog_) {
    bar_->setRange(0, progress->count * 100);
    bar_->setValue(ProgressValue(*progress));
    // Through the dialog, which widens itself for a longer text (setting
    // the label alone cut it at the width of the first, shorter text) and,
    // unlike setValue, runs no event loop.
    dialog_->setLabelText(ProgressLabel(*progress));
  }
}

void BookDumpRun::Ended(bool started, bool exited, int exitCode) {
  if (ended_) return;
  ended_ = true;
  killTimer_->stop();
  showTimer_->stop();
  result_.started = started;
  result_.exited = exited;
  result_.exitCode = exitCode;
  result_.output += process_->readAllStandardOutput();
  ReadErrors(process_->readAllStandardError());
  for (const QString& line : errorLines_.Finish()) TakeErrorLine(line);
  if (dialog_) dialog_->hide();
  // Called from the event loop, not from inside the process's signal: the
  // caller may open a dialog of its own or start the next run.
  QTimer::singleShot(0, this, &BookDumpRun::Deliver);
}

void BookDumpRun::Deliver() {
  const std::function<void(const Result&)> done = std::move(done_);
  done_ = nullptr;
  const Result result = result_;
  deleteLater();
  if (done) done(result);
}

}  // namespace wgmq
