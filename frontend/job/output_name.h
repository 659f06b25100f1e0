// The output file name: every name put into the output box by the program
// passes through MakeOutputName.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The name with its extension (from its last "." after the last "/")
// replaced by ".txt", or ".txt" appended when it has none; then every
// full-width blank and every ASCII blank turned into "_".
QString MakeOutputName(const QString& name);

}  // namespace wgmq

class QMimeData;

namespace wgmq {

// The local files of a drop, in drop order.
QStringList DroppedLocalPaths(const QMimeData* data);

}  // namespace wgmq
