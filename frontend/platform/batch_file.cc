#include "frontend/platform/batch_file.h"

#include <QStringList>

#include "frontend/platform/cp932_codec.h"

namespace wgmq {
namespace {

bool IsAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsShellName(QStringView name) {
  if (name.isEmpty() || IsAsciiDigit(name[0])) return false;
  for (QChar c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_') return false;
  }
  return true;
}

bool IsEchoOff(QStringView line) {
  qsizetype end = line.size();
  while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
  return line.first(end).compare(u"@echo off", Qt::CaseInsensitive) == 0;
}

// True for "set NAME=VALUE"; fills the name and the value.
bool SplitSetLine(QStringView line, QString* name, QString* value) {
  if (line.size() < 4 || !line.first(4).startsWith(u"set ", Qt::CaseInsensitive)) {
    return false;
  }
  const QStringView rest = line.sliced(4);
  const qsizetype equals = rest.indexOf(u'=');
  if (equals < 0 || !IsShellName(rest.first(equals))) return false;
  *name = rest.first(equals).toString();
  *value = rest.sliced(equals + 1).toString();
  return true;
}

}  // namespace

bool ParseBatchFile(QByteArrayView bytes, BatchFile* batch, QString* error) {
  if (bytes.contains('\0')) {
    *error = QStringLiteral("バッチファイルに NUL 文字があります");
    return false;
  }
  QString text;
  if (!DecodeCp932(bytes, &text)) {
    *error = QStringLiteral("バッチファイルが CP932 (Shift-JIS) のテキストではありません");
    return false;
  }
  // cmd.exe drops every CR as it reads a line; a line ends at its LF.
  text.remove(u'\r');
  QStringList lines = text.split(u'\n');
  // A last line end closes the last line; it does not open an empty one.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();

  BatchFile parsed;
  qsizetype next = 0;
  if (!lines.isEmpty() && IsEchoOff(lines[0])) {
    parsed.echoOff = true;
    next = 1;
  }
  for (; next < lines.size(); ++next) {
    QString name, value;
    if (!SplitSetLine(lines[next], &name, &value)) break;
    parsed.variables.emplace_back(std::move(name), std::move(value));
  }
  parsed.script = lines.mid(next).join(u'\n');
  *batch = std::move(parsed);
  return true;
}

}  // namespace wgmq
