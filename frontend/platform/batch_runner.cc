#include "frontend/platform/batch_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"

namespace wgmq {
namespace {

// The terminal program to start the runner in, or "" for none.
QString TerminalProgram() {
  const QString chosen = qEnvironmentVariable("WGMQ_BATCH_TERMINAL");
  if (chosen == QLatin1String("none")) return QString();
  if (!chosen.isEmpty()) return chosen;
  // A terminal emulator without a display cannot open its window, and the
  // batch would then never run.
  if (qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return QString();
  }
  return QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
}

}  // namespace

QString BatchRunnerPath() {
  const QString exe = ExecutablePath();
  return FindProgramFile(FolderPart(exe), exe, QLatin1String(kBatchRunnerName));
}

bool StartBatch(const QString& runnerPath, const QString& batPath,
                const QString& dataFolder, QString* error) {
  const QFileInfo runner(runnerPath);
  if (!runner.isFile() || !runner.isExecutable()) {
    *error = QStringLiteral("バッチを実行するプログラム %1 がありません").arg(runnerPath);
    return false;
  }
  const QString bat = QFileInfo(batPath).absoluteFilePath();
  const QStringList folder = {QStringLiteral("--dir"), dataFolder};

  QProcess process;
  process.setWorkingDirectory(dataFolder);
  // The batch must never read the window's standard input.
  process.setStandardInputFile(QProcess::nullDevice());
  const QString terminal = TerminalProgram();
  if (!terminal.isEmpty()) {
    process.setProgram(terminal);
    process.setArguments(QStringList{QStringLiteral("-e"), runnerPath,
                                     QStringLiteral("--pause")} +
                         folder + QStringList{bat});
  } else {
    process.setProgram(runnerPath);
    process.setArguments(folder +
                         QStringList{QStringLiteral("--log"),
                                     QLatin1String(kBatchLogName), bat});
    // Its output goes to the log; nothing is left to write to ours.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
  }
  if (!process.startDetached()) {
    *error = QStringLiteral("%1 を起動できません").arg(process.program());
    return false;
  }
  return true;
}

bool StartBatch(const QString& batPath, const QString& dataFolder,
                QString* error) {
  return StartBatch(BatchRunnerPath(), batPath, dataFolder, error);
}

}  // namespace wgmq
