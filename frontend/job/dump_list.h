// The dump file list of the data folder: the rows' candidates, the first
// line that identifies a dump, and the recognition of a folder of dumps.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The first line of the file (up to its first line break, decoded from
// CP932), or "?" when no such file exists.
QString ReadFirstLine(const QString& path);

// The text up to and including its first blank; "" when it has none.
QString FirstWord(const QString& text);

// The full paths of the entries of `folder` whose names match the wildcard
// `pattern` ("*.txt"), in the order the file system lists them.
QStringList ListFiles(const QString& folder, const QString& pattern);

}  // namespace wgmq
