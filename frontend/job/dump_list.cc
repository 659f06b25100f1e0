/*
 * Keeps the seven dump rows in step with the data folder: RefreshDumpList lists its "*.txt" names,
 * DumpCandidates filters and sorts them, and each combo box gets the list while keeping its typed
 * text. SetDumpRow and cbTxt1Change read the chosen file's first line with ReadFirstLine and put
 * its first word into the row's edit box. IsDumpFolder uses the same listing and first-line
 * reading to judge a folder.
 */
#include "frontend/job/dump_list.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "frontend/platform/cp932_codec.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

bool ReadFirstLine(const QString& path, QString* line, QString* error) {
  QFile file(path);
  // A missing file is no error: its "?" has no blank, so FirstWord leaves the row's edit box
  // empty.
  if (!QFileInfo::exists(path)) {
    *line = QStringLiteral("?");
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("ファイルを読み込めません: %1\n%2").arg(path, file.errorString());
    return false;
  }
  // An empty file yields no bytes and so an empty line; only a read error fails.
  const QByteArray head = file.read(kFirstLineLimit);
  if (head.isNull() && file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("ファイルを読み込めません: %1\n%2").arg(path, file.errorString());
    return false;
  }
  // Up to the line end or just past the first blank, whichever comes first;
  // a two-byte character is never split.
  qsizetype end = 0;
  // Example: "ab cd" stops after the blank at end 3, giving "ab "; "abc\r\n" stops at the CR,
  // giving "abc".
  while (end < head.size()) {
    const unsigned char byte = static_cast<unsigned char>(head[end]);
    if (byte == '\n' || byte == '\r') break;
    if (byte == ' ') {
      ++end;
      break;
    }
    if (IsCp932LeadByte(byte)) {
      // A lead byte whose trail byte was cut off by the limit ends the line before it.
      if (end + 1 >= head.size()) break;
      end += 2;
    } else {
      ++end;
    }
  }
  // A line that is not Shift-JIS identifies nothing.
  if (!DecodeCp932(QByteArrayView(head).first(end), line)) line->clear();
  return true;
}

QString FirstWord(const QString& text) {
  const qsizetype blank = text.indexOf(u' ');
  // Example: "WORD rest" gives "WORD " with its blank; "WORD" gives "".
  return blank < 0 ? QString() : text.left(blank + 1);
}

QStringList ListFiles(const QString& folder, const QString& pattern) {
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption);
  QStringList paths;
  const QDir dir(folder);
  // Hidden and system entries are included and the listing is left unsorted, in the file system's
  // order.
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDir::Unsorted)) {
    if (match.match(name).hasMatch()) paths << dir.filePath(name);
  }
  return paths;
}

bool ParseWholeNumber(const QString& text, int* value) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  const QStringView rest = QStringView(text).sliced(start);
  // Only ASCII can be a digit, a sign or a prefix.
  for (QChar c : rest) {
    if (c.unicode() >= 128) return false;
  }
  return ParseInteger(rest.toLatin1(), value);
}

QStringList DumpCandidates(const QStringList& names, bool twoDigitsOnly) {
  QStringList candidates;
  for (const QString& name : names) {
    if (twoDigitsOnly) {
      const qsizetype dot = name.lastIndexOf(u'.');
      const QString base = dot < 0 ? name : name.left(dot);
      // 100 marks a base that is no number. With twoDigitsOnly: "01.txt" gives 1 and is kept,
      // "100.txt" has a three-character base, "ab.txt" fails to parse, "-1.txt" gives -1 with two
      // characters and is kept.
      int value = 100;
      if (!ParseWholeNumber(base, &value)) value = 100;
      if (value < 100 && base.size() == 2) candidates << name;
    } else if (!name.startsWith(QStringLiteral("$_"))) {
      candidates << name;
    }
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // stable_sort keeps names the collator finds equal in listing order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return candidates;
}

bool IsDumpFolder(const QString& folder, QString* error) {
  // Either fixed name settles it without reading any file.
  if (QFileInfo::exists(JoinPath(folder, QStringLiteral("01.txt"))) ||
      QFileInfo::exists(JoinPath(folder, QStringLiteral("09.txt")))) {
    return true;
  }
  // Files are read in listing order; the first "[id" line succeeds, and the first unreadable file
  // fails even when a later file would match.
  for (const QString& path : ListFiles(folder, QStringLiteral("*.txt"))) {
    QString line;
    QString why;
    if (!ReadFirstLine(path, &line, &why)) {
      if (error) *error = why;
      return false;
    }
    if (line.toLower().startsWith(QStringLiteral("[id"))) return true;
  }
  return false;
}

void TForm1::RefreshDumpList(bool autoSelect) {
  QStringList names;
  for (const QString& path : ListFiles(DataFolder, QStringLiteral("*.txt"))) {
    names << LastPathElement(path);
  }
  const QStringList candidates = DumpCandidates(names, c_.cbNumFile->isChecked());
  for (int row = 0; row < 7; ++row) {
    QComboBox* box = DumpCombos[row];
    // clear and addItems replace the edit text and select the first item, so the typed text is
    // saved, the selection cleared and the text put back.
    const QString text = box->currentText();
    box->clear();
    box->addItems(candidates);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    // With autoSelect, row n gets the n-th candidate, or "" when there are fewer; the first
    // unreadable file stops the loop, leaving the later rows unset.
    if (autoSelect && !SetDumpRow(row, row < candidates.size() ? candidates[row] : QString())) {
      return;
    }
  }
}

bool TForm1::SetDumpRow(int row, const QString& name) {
  // Setting a combo box's text runs no handler: the identification follows
  // by hand.
  DumpCombos[row]->setEditText(name);
  return cbTxt1Change(row);
}

bool TForm1::cbTxt1Change(int row) {
  QString line;
  QString error;
  // The row's text is used as the path as it stands, so a bare name resolves against the process's
  // working directory.
  if (!ReadFirstLine(DumpCombos[row]->currentText(), &line, &error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  DumpEdits[row]->setText(FirstWord(line));
  return true;
}

// Refreshes without auto-selecting, so typed rows keep their text under the changed filter.
void TForm1::cbNumFileClick() { RefreshDumpList(false); }

}  // namespace wgmq
