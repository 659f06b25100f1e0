// Starting "go.bat". The Windows program handed it to the shell, which ran
// it in a console window, and never waited for it. Here our runner
// wgmq-batch (batch_runner_main.cc) plays cmd.exe: it reads go.bat, runs
// its lines with /bin/sh and holds the data folder's lock meanwhile.
//
// The runner's command line:
//   wgmq-batch [--dir FOLDER] [--log FILE] [--pause] GO.BAT
//
// StartBatch starts it in one of two ways and does not wait for it:
//   - in a terminal window, when x-terminal-emulator is on PATH and there is
//     a display (DISPLAY or WAYLAND_DISPLAY):
//       x-terminal-emulator -e RUNNER --pause --dir FOLDER GO.BAT
//     (--pause keeps the window open until a key is pressed, so that the
//     converter's messages can be read);
//   - otherwise detached, without a terminal, its output appended to
//     "$_go.log" in the data folder:
//       RUNNER --dir FOLDER --log $_go.log GO.BAT
// Either way the working folder is the data folder and GO.BAT is passed as
// an absolute path.
//
// The environment variable WGMQ_BATCH_TERMINAL overrides the choice: "none"
// never uses a terminal (the tests; a desktop whose terminal is broken);
// any other non-empty value is the terminal program to use instead of
// x-terminal-emulator (a name on PATH or a path), called the same way and
// without the display check.
#pragma once

#include <QString>

namespace wgmq {

inline constexpr char kBatchRunnerName[] = "wgmq-batch";
// In the data folder; "$_" files are hidden from the dump list and deleted
// when the window closes.
inline constexpr char kBatchLogName[] = "$_go.log";

// The runner beside the running executable, found as the program's other
// files are (FindProgramFile).
QString BatchRunnerPath();

// Starts `runnerPath` on `batPath` in `dataFolder` as described above.
// True when the process (terminal or runner) could be started; false, with
// the reason in `*error`, when not. The batch's own result is not known
// here: the runner reports it in the terminal or the log.
bool StartBatch(const QString& runnerPath, const QString& batPath,
                const QString& dataFolder, QString* error);

// The same with BatchRunnerPath(): what the window calls.
bool StartBatch(const QString& batPath, const QString& dataFolder,
                QString* error);

}  // namespace wgmq
