// Running a job: the checks before a run, "go.bat" written into the data
// folder, the optional header copy and the delay, the start of the batch.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The delay in milliseconds for the text of the delay box: a whole number
// of at least 0, else 500.
int ExecDelayMs(const QString& text);

// The bytes of "go.bat": every line in CP932 followed by CR LF. False, with
// `error` naming the line, when a line holds a character CP932 lacks.
bool BatchFileBytes(const QStringList& lines, QByteArray* bytes, QString* error);

}  // namespace wgmq
