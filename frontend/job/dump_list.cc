#include "frontend/job/dump_list.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "frontend/platform/cp932_codec.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QString ReadFirstLine(const QString& path) {
  QFile file(path);
  if (!file.exists()) return QStringLiteral("?");
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QByteArray line;
  char byte;
  while (file.getChar(&byte) && byte != '\n' && byte != '\r') line.append(byte);
  QString text;
  DecodeCp932(line, &text);
  return text;
}

QString FirstWord(const QString& text) {
  const qsizetype blank = text.indexOf(u' ');
  return blank < 0 ? QString() : text.left(blank + 1);
}

QStringList ListFiles(const QString& folder, const QString& pattern) {
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
  QStringList paths;
  QDir dir(folder);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDir::Unsorted)) {
    if (match.match(name).hasMatch()) paths << dir.filePath(name);
  }
  return paths;
}

// Filled with the folder scan and the rows by the dump-list work; until
// then the rows keep what the profile put there.
void TForm1::RefreshDumpList(bool) {}

}  // namespace wgmq
