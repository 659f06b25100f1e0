#include "frontend/platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/platform/cp932_codec.h"

namespace wgmq {
namespace {

// The Windows program read values into a 2048-byte buffer, NUL included.
constexpr qsizetype kMaxValueBytes = 2047;

// Bytes of the character at `i`. A lead byte takes the next byte with it,
// whatever that is, as Windows walks CP932 text. Second bytes run from 0x40
// up, so they can be '[', ']' or a letter, but never a blank, '=' or ';'.
qsizetype CharSize(QByteArrayView s, qsizetype i) {
  return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

template <typename View>
View TrimBlanks(View s) {
  auto blank = [](auto c) { return c == u' ' || c == u'\t'; };
  while (!s.isEmpty() && blank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }

// Names match with ASCII letters in either case. Two-byte characters must
// match exactly: ア is 83 41 and ヂ is 83 61.
bool SameName(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); i += CharSize(a, i)) {
    if (CharSize(a, i) == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(static_cast<unsigned char>(a[i])) !=
               FoldAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The same match for names that never reached the file (refused writes).
bool SameName(QStringView a, QStringView b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode())) return false;
  }
  return true;
}

struct ParsedLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  QByteArrayView name;
  qsizetype valueStart = 0;  // key lines: just after the first '='
};

ParsedLine Parse(QByteArrayView text) {
  ParsedLine line;
  qsizetype i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == text.size() || text[i] == ';') return line;
  if (text[i] == '[') {
    for (qsizetype j = i + 1; j < text.size(); j += CharSize(text, j)) {
      if (text[j] == ']') {
        line.kind = ParsedLine::kSection;
        line.name = TrimBlanks(text.sliced(i + 1, j - i - 1));
        return line;
      }
    }
  }
  qsizetype equals = text.indexOf('=');
  if (equals < 0) return line;
  line.name = TrimBlanks(text.first(equals));
  if (line.name.isEmpty()) return line;
  line.kind = ParsedLine::kKey;
  line.valueStart = equals + 1;
  return line;
}

QByteArrayView CutValue(QByteArrayView value) {
  if (value.size() <= kMaxValueBytes) return value;
  qsizetype end = 0;
  while (end + CharSize(value, end) <= kMaxValueBytes) end += CharSize(value, end);
  return value.first(end);
}


// Empty when the file can hold these; otherwise why not.
QString WhyUnwritable(const QString& section, const QString& key,
                      const QString& value) {
  auto hasBreak = [](const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
  };
  // A line break would end the line early and plant what follows as lines
  // of its own (a Linux folder name may hold one).
  if (hasBreak(value)) return QStringLiteral("改行を含む値は書き込めません");
  if (hasBreak(section) || hasBreak(key)) {
    return QStringLiteral("改行を含む名前は書き込めません");
  }
  // Names that would read back as something else.
  if (section.contains(u']')) {
    return QStringLiteral("セクション名に ] は使えません");
  }
  QStringView name = TrimBlanks(QStringView(key));
  if (name.isEmpty() || name.contains(u'=') || name.startsWith(u';') ||
      name.startsWith(u'[')) {
    return QStringLiteral("このキー名は使えません");
  }
  return {};
}

// 0, or the errno of the failure.
int ReadWholeFile(const QString& path, QByteArray* bytes) {
  int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    bytes->append(buffer, n);
  }
  ::close(fd);
  return 0;
}

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// that the file is always either the old one or the new one. On failure sets
// the system's reason and leaves the old file and no new one behind.
bool ReplaceFile(const QString& path, QByteArrayView bytes, QString* reason) {
  if (path.isEmpty()) {
    *reason = qt_error_string(ENOENT);
    return false;
  }
  // A settings file kept elsewhere through a symbolic link is written where
  // it lives; the link stays.
  QString target = path;
  if (QFileInfo info(path); info.isSymLink()) {
    QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty()) target = resolved;
  }
  const QByteArray name = QFile::encodeName(target);
  struct stat old;
  const bool replacing = ::stat(name.constData(), &old) == 0;
  // The rename would pass over a read-only file; the user made it so.
  if (replacing && ::access(name.constData(), W_OK) != 0) {
    *reason = qt_error_string(errno);
    return false;
  }

  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = name + ".tmp" +
           QByteArray::number(QRandomGenerator::global()->generate(), 16);
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) {
      *reason = qt_error_string(errno);
      return false;
    }
  }
  auto fail = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.constData());
    *reason = qt_error_string(error);
    return false;
  };
  // Best effort: some file systems have no permissions to set.
  if (replacing) (void)::fchmod(fd, old.st_mode & 0777);
  const char* p = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    p += n;
    left -= n;
  }
  if (::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp.constData(), name.constData()) != 0) return fail(errno);
  // Makes the rename itself last through a crash. The file is whole either
  // way, so a failure here is not worth reporting.
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace

struct IniFile::Place {
  qsizetype section = -1;  // line of the section's header
  qsizetype key = -1;      // line of the key
  qsizetype lastKey = -1;  // last key line of the section
  qsizetype valueStart = 0;
};

IniFile IniFile::Load(const QString& path) {
  IniFile ini(path);
  QByteArray bytes;
  if (int error = ReadWholeFile(path, &bytes); error != 0) {
    if (error != ENOENT) {
      ini.loadError_ = QStringLiteral("設定ファイル %1 を読み込めません: %2")
                           .arg(path, qt_error_string(error));
    }
    return ini;
  }
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype lf = bytes.indexOf('\n', start);
    if (lf < 0) {
      ini.lines_.push_back({bytes.sliced(start), LineEnd::kNone});
      break;
    }
    const bool cr = lf > start && bytes[lf - 1] == '\r';
    ini.lines_.push_back({bytes.sliced(start, lf - start - (cr ? 1 : 0)),
                          cr ? LineEnd::kCrLf : LineEnd::kLf});
    start = lf + 1;
  }
  return ini;
}

IniFile::Place IniFile::Find(QByteArrayView section, QByteArrayView key) const {
  Place place;
  for (size_t i = 0; i < lines_.size(); ++i) {
    ParsedLine line = Parse(lines_[i].text);
    if (line.kind == ParsedLine::kSection) {
      if (place.section >= 0) break;  // later sections of the name don't count
      if (SameName(line.name, section)) place.section = i;
    } else if (line.kind == ParsedLine::kKey && place.section >= 0) {
      place.lastKey = i;
      if (place.key < 0 && SameName(line.name, key)) {
        place.key = i;
        place.valueStart = line.valueStart;
      }
    }
  }
  return place;
}

bool IniFile::FindValue(const QString& section, const QString& key,
                        QByteArrayView* value) const {
  QByteArray sectionBytes, keyBytes;
  if (!EncodeCp932(section, &sectionBytes) || !EncodeCp932(key, &keyBytes)) {
    return false;  // not in the file, as the file is all CP932
  }
  Place place = Find(TrimBlanks(QByteArrayView(sectionBytes)),
                     TrimBlanks(QByteArrayView(keyBytes)));
  if (place.key < 0) return false;
  *value = CutValue(QByteArrayView(lines_[place.key].text).sliced(place.valueStart));
  return true;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  QByteArrayView value;
  QString text;
  if (!FindValue(section, key, &value) || !DecodeCp932(value, &text)) {
    return defaultValue;
  }
  return text;
}

int IniFile::ReadInteger(const QString& section, const QString& key,
                         int defaultValue) const {
  QByteArrayView value;
  int result;
  if (!FindValue(section, key, &value) || !ParseInteger(TrimBlanks(value), &result)) {
    return defaultValue;
  }
  return result;
}

bool IniFile::ReadBool(const QString& section, const QString& key,
                       bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key,
                          const QString& value) {
  std::erase_if(refusals_, [&](const Refusal& r) {
    return SameName(r.section, section) && SameName(r.key, key);
  });
  QByteArray sectionBytes, keyBytes, valueBytes;
  QString reason = WhyUnwritable(section, key, value);
  if (reason.isEmpty()) {
    for (auto [text, bytes] : {std::pair{&section, &sectionBytes},
                               std::pair{&key, &keyBytes},
                               std::pair{&value, &valueBytes}}) {
      if (!EncodeCp932(*text, bytes)) {
        reason = QStringLiteral("Shift-JIS (CP932) で表せない文字があります: %1")
                     .arg(*text);
        break;
      }
    }
  }
  if (!reason.isEmpty()) {
    refusals_.push_back({section, key, reason});
    return;
  }

  Place place = Find(TrimBlanks(QByteArrayView(sectionBytes)),
                     TrimBlanks(QByteArrayView(keyBytes)));
  if (place.key >= 0) {
    QByteArray& text = lines_[place.key].text;
    text.truncate(place.valueStart);
    text += valueBytes;
    return;
  }
  Line keyLine{keyBytes + '=' + valueBytes};
  if (place.section >= 0) {
    qsizetype after = place.lastKey >= 0 ? place.lastKey : place.section;
    lines_.insert(lines_.begin() + after + 1, std::move(keyLine));
    return;
  }
  lines_.push_back({'[' + sectionBytes + ']'});
  lines_.push_back(std::move(keyLine));
}

void IniFile::WriteInteger(const QString& section, const QString& key,
                           int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key,
                        bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::Bytes() const {
  QByteArray out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    LineEnd end = lines_[i].end;
    // The old last line without a line end, with lines added after it.
    if (end == LineEnd::kNone && i + 1 < lines_.size()) end = LineEnd::kCrLf;
    if (end == LineEnd::kCrLf) out += "\r\n";
    if (end == LineEnd::kLf) out += '\n';
  }
  return out;
}

bool IniFile::Save(QString* error) const {
  QString why;
  if (!loadError_.isEmpty()) {
    why = QStringLiteral("読み込めなかったファイルは上書きしません");
  } else if (!refusals_.empty()) {
    const Refusal& r = refusals_.front();
    why = QStringLiteral("%1 ([%2] %3)").arg(r.reason, r.section, r.key);
  } else if (ReplaceFile(path_, Bytes(), &why)) {
    return true;
  }
  if (error) {
    *error = QStringLiteral("設定ファイル %1 に書き込めません: %2").arg(path_, why);
  }
  return false;
}

}  // namespace wgmq
