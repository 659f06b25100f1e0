#include "frontend/platform/desktop_shortcut.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace wgmq {
namespace {

const QString kEntrySuffix = QStringLiteral(".desktop");

QString ConfigHome() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!config.isEmpty() && QDir::isAbsolutePath(config)) return config;
  return QDir::homePath() + QStringLiteral("/.config");
}

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// "$HOME" or "${HOME}" at `at` (not a longer name such as $HOMEDIR):
// returns its length, else 0.
int HomeReference(const QString& text, qsizetype at) {
  const QStringView rest = QStringView(text).mid(at);
  if (rest.startsWith(u"${HOME}")) return 7;
  if (rest.startsWith(u"$HOME") && (rest.size() == 5 || !IsNameChar(rest[5]))) return 5;
  return 0;
}

// The value of one "NAME=value" line of user-dirs.dirs, read as sh reads
// one word: quotes removed, backslash escapes undone, $HOME expanded
// outside single quotes. An unclosed quote makes no value.
std::optional<QString> ShellWord(const QString& text, qsizetype at) {
  const QString home = QDir::homePath();
  QString word;
  while (at < text.size()) {
    const QChar c = text[at];
    if (c == u' ' || c == u'\t' || c == u';') break;
    if (c == u'\'') {
      const qsizetype end = text.indexOf(u'\'', at + 1);
      if (end < 0) return std::nullopt;
      word += text.mid(at + 1, end - at - 1);
      at = end + 1;
    } else if (c == u'"') {
      ++at;
      for (;;) {
        if (at >= text.size()) return std::nullopt;
        const QChar d = text[at];
        if (d == u'"') break;
        if (d == u'\\' && at + 1 < text.size() &&
            QStringView(u"$`\"\\").contains(text[at + 1])) {
          word += text[at + 1];
          at += 2;
        } else if (const int length = HomeReference(text, at)) {
          word += home;
          at += length;
        } else {
          word += d;
          ++at;
        }
      }
      ++at;
    } else if (c == u'\\' && at + 1 < text.size()) {
      word += text[at + 1];
      at += 2;
    } else if (const int length = HomeReference(text, at)) {
      word += home;
      at += length;
    } else {
      word += c;
      ++at;
    }
  }
  return word;
}

// The entry's string escapes (\s \n \t \r \\); any other backslash stays.
QString UnescapeEntryString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const QChar next = value[i + 1];
      const char16_t plain = next == u's'    ? u' '
                             : next == u'n'  ? u'\n'
                             : next == u't'  ? u'\t'
                             : next == u'r'  ? u'\r'
                             : next == u'\\' ? u'\\'
                                             : 0;
      if (plain != 0) {
        out += QChar(plain);
        ++i;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

// Exec split into words by its quoting rules; nullopt for an unclosed
// quote.
std::optional<QStringList> ExecWords(const QString& exec) {
  QStringList words;
  qsizetype at = 0;
  for (;;) {
    while (at < exec.size() && (exec[at] == u' ' || exec[at] == u'\t')) ++at;
    if (at >= exec.size()) return words;
    QString word;
    while (at < exec.size() && exec[at] != u' ' && exec[at] != u'\t') {
      if (exec[at] != u'"') {
        word += exec[at++];
        continue;
      }
      ++at;
      for (;;) {
        if (at >= exec.size()) return std::nullopt;
        if (exec[at] == u'"') break;
        if (exec[at] == u'\\' && at + 1 < exec.size() &&
            QStringView(u"\"`$\\").contains(exec[at + 1])) {
          ++at;
        }
        word += exec[at++];
      }
      ++at;
    }
    words += word;
  }
}

// A word with its field codes removed and "%%" made "%"; nullopt when the
// word was nothing but field codes, since the launcher drops such a word
// for want of files to put there.
std::optional<QString> WithoutFieldCodes(const QString& word) {
  QString out;
  bool hadCode = false;
  for (qsizetype i = 0; i < word.size(); ++i) {
    if (word[i] == u'%' && i + 1 < word.size()) {
      ++i;
      if (word[i] == u'%') {
        out += u'%';
      } else {
        hadCode = true;
      }
      continue;
    }
    out += word[i];
  }
  if (hadCode && out.isEmpty()) return std::nullopt;
  return out;
}

QString JoinArguments(const QStringList& words) {
  QStringList parts;
  for (QString word : words) {
    if (word.contains(u' ') || word.contains(u'\t') || word.contains(u'"') || word.isEmpty()) {
      word.replace(u'"', QStringLiteral("\\\""));
      word = u'"' + word + u'"';
    }
    parts += word;
  }
  return parts.join(u' ');
}

}  // namespace

QString GetDesktopPath() {
  const QString fallback = QDir::homePath() + QStringLiteral("/Desktop");
  QFile file(ConfigHome() + QStringLiteral("/user-dirs.dirs"));
  if (!file.open(QIODevice::ReadOnly)) return fallback;
  QString desktop;
  const QString key = QStringLiteral("XDG_DESKTOP_DIR=");
  for (const QByteArray& raw : file.readAll().split('\n')) {
    QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QStringLiteral("export "))) line = line.mid(7).trimmed();
    if (!line.startsWith(key)) continue;  // comments and the other folders
    // A later line overrides an earlier one, as when sh sources the file.
    if (std::optional<QString> value = ShellWord(line, key.size())) desktop = *value;
  }
  if (!QDir::isAbsolutePath(desktop)) return fallback;
  while (desktop.size() > 1 && desktop.endsWith(u'/')) desktop.chop(1);
  return desktop;
}

void ReadLinkFile(const QString& path, TLinkFileInfo* info) {
  if (!path.endsWith(kEntrySuffix, Qt::CaseInsensitive)) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(file.readAll());
  bool inEntry = false;
  bool seenEntry = false;
  std::optional<QString> exec;
  QString workingFolder;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Only the first [Desktop Entry] counts; actions and other groups
      // have keys of the same names.
      inEntry = !seenEntry && line == QStringLiteral("[Desktop Entry]");
      seenEntry = seenEntry || inEntry;
      continue;
    }
    if (!inEntry) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString name = line.left(equals).trimmed();
    const QString value = UnescapeEntryString(line.mid(equals + 1).trimmed());
    // The first of a repeated key, as the launchers take it.
    if (name == QStringLiteral("Exec") && !exec) exec = value;
    if (name == QStringLiteral("Path") && workingFolder.isEmpty()) workingFolder = value;
  }
  if (!exec) return;
  const std::optional<QStringList> words = ExecWords(*exec);
  if (!words || words->isEmpty()) return;
  const std::optional<QString> program = WithoutFieldCodes(words->first());
  if (!program) return;
  QStringList arguments;
  for (qsizetype i = 1; i < words->size(); ++i) {
    if (std::optional<QString> word = WithoutFieldCodes(words->at(i))) arguments += *word;
  }
  info->TargetPath = *program;
  info->WorkingDirectory = workingFolder;
  info->Arguments = JoinArguments(arguments);
  info->HotKey = 0;
  info->ShowCommand = 1;
}

QString FindShortcutTarget(const QString& folder, const QString& prefix,
                           const std::function<void(const QString&)>& log) {
  if (log) log(folder);
  const QString wanted = prefix.toLower();
  // Directories and broken links too, as a listing by name gives them; one
  // of those that matches first reads as nothing.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (!name.endsWith(kEntrySuffix, Qt::CaseInsensitive)) continue;
    if (!name.toLower().startsWith(wanted)) continue;
    if (log) log(it.filePath());
    TLinkFileInfo info;
    ReadLinkFile(it.filePath(), &info);
    return info.TargetPath;
  }
  return QString();
}

}  // namespace wgmq
