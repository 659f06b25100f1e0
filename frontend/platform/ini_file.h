// Our settings files, read and written the way the Windows program's
// GetPrivateProfileString / WritePrivateProfileString did, so that files move
// between the two programs unchanged.
//
// The file is CP932 with CR LF line ends (LF alone is accepted on reading).
// "[section]" lines (blanks and tabs before '[' allowed; the name ends at the
// first ']', and without one the line is no section) start a section;
// "key=value" lines belong to the section above them. Lines before the
// first section, blank lines, lines starting with ';' and lines without '='
// are kept as they are and otherwise ignored. Section and key names match
// without regard to ASCII case, with blanks and tabs around them ignored.
// Only the first section of a name is looked at, and the first key of a
// name in it wins.
//
// A value is everything after the first '=' up to the line end, blanks and
// quotes included, cut to 2047 bytes (the Windows program's buffer held 2048
// with the NUL) without splitting a two-byte character.
//
// The file is read once by Load, edited in memory and written whole by Save:
// lines that were not written to stay byte for byte, and the file on disk is
// always either the old one or the new one.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace wgmq {

class IniFile {
 public:
  // Never fails. A missing file is an empty document. A file that exists
  // but cannot be read is an empty document too; LoadError() then says why
  // and Save refuses, so settings we could not read are not overwritten.
  static IniFile Load(const QString& path);

  const QString& Path() const { return path_; }
  // Empty unless the file exists and could not be read.
  const QString& LoadError() const { return loadError_; }

  // The value as text. A missing key gives `defaultValue`, an empty value
  // gives "". A value that is not CP932 also gives `defaultValue`: it
  // cannot be shown faithfully.
  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue) const;
  // Decimal with an optional sign ("-5", "+7"); after the sign "0x"/"0X" or
  // "$" (as Delphi's StrToInt reads it) starts hexadecimal digits ("-$1F" is
  // -31). Blanks and tabs around the number are ignored, as Windows trimmed
  // values. A missing or empty value, anything else, and a number outside
  // the int range give `defaultValue`.
  int ReadInteger(const QString& section, const QString& key,
                  int defaultValue) const;
  // ReadInteger(...) != 0, with `defaultValue` as 1 or 0.
  bool ReadBool(const QString& section, const QString& key,
                bool defaultValue) const;

  // Changes the first key of that name in place (the text before its '='
  // stays as it was) or adds the key after the last key of its section,
  // adding the section at the end of the file when it is missing. A value
  // or name the file cannot hold (a line break, a character CP932 lacks, a
  // ']' in a section name, a '=' in a key name) leaves the document alone
  // and makes Save refuse, until that key is written again with a value
  // the file can hold.
  void WriteString(const QString& section, const QString& key,
                   const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  // "1" or "0".
  void WriteBool(const QString& section, const QString& key, bool value);

  // The bytes Save would write.
  QByteArray Bytes() const;
  // Replaces the file with Bytes(). Writes nothing at all when a write was
  // refused or the file could not be read; `*error` then names the file and
  // says why, as it does for a failed write, which leaves the old file.
  bool Save(QString* error) const;

 private:
  enum class LineEnd : unsigned char { kNone, kLf, kCrLf };
  struct Line {
    QByteArray text;  // without its line end
    LineEnd end = LineEnd::kCrLf;
  };
  struct Refusal {
    QString section;
    QString key;
    QString reason;
  };
  struct Place;

  explicit IniFile(const QString& path) : path_(path) {}
  Place Find(QByteArrayView section, QByteArrayView key) const;
  // False when the key is missing; otherwise `*value` is its value, cut.
  bool FindValue(const QString& section, const QString& key,
                 QByteArrayView* value) const;

  QString path_;
  QString loadError_;
  std::vector<Line> lines_;
  std::vector<Refusal> refusals_;
};

}  // namespace wgmq
