/*
 * Tests IniFile, which loads a CP932-encoded settings file, looks up string, integer and bool
 * values by section and key name, edits lines in memory and writes the result back with Save. Each
 * test makes a fresh temporary Folder, writes raw bytes to settings.ini, calls IniFile::Load, then
 * reads, edits or saves. Write tests compare both Bytes() before saving and the file on disk
 * after, through Shown so that differences print line by line. Refusal and failure tests check
 * four things: Save returns false, the error names the path, the old file is byte-for-byte
 * unchanged, and no other file is left in the folder.
 */
#include "frontend/platform/ini_file.h"

#include <gtest/gtest.h>

#include "tests/frontend/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frontend/platform/cp932_codec.h"

namespace wgmq {
namespace {

using test::B;
using test::T;


// File bytes made readable for failure messages: line ends spelled out and
// kept as line breaks, other bytes outside ASCII as \xNN.
std::string Shown(QByteArrayView bytes) {
  std::string out;
  for (char c : bytes) {
    // The cast matters where char is signed: there a byte such as 0x82 compares below zero, and
    // without it the b >= 0x7F test would miss every byte from 0x80 up.
    auto b = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // A real newline follows the spelled-out \n, so two shown files line up in a diff. A lone \r
      // stays on the same output line.
      out += "\\n\n";
    } else if (b < 0x20 || b >= 0x7F) {
      // Control bytes and bytes from 0x7F up are written as hex. For example, a tab becomes \x09
      // and 0x82 becomes \x82.
      out += QString::asprintf("\\x%02X", b).toStdString();
    } else {
      out += c;
    }
  }
  return out;
}

// Owns a QTemporaryDir, so everything a test writes disappears with the Folder. Path and Read
// default to settings.ini, the name IniFile is pointed at.
class Folder {
 public:
  // A directory that could not be made is recorded as a failure, but the Folder is still built.
  Folder() { EXPECT_TRUE(dir_.isValid()); }
  QString Dir() const { return dir_.path(); }
  QString Path(const QString& name = "settings.ini") const {
    return dir_.filePath(name);
  }
  void Write(const QString& name, QByteArrayView bytes) const {
    QFile file(Path(name));
    // ASSERT here only leaves Write, not the calling test. Even so, a failed open or a short write
    // marks the test failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
  }
  QByteArray Read(const QString& name = "settings.ini") const {
    QFile file(Path(name));
    // If the file cannot be opened, the failure is recorded and an empty array is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Everything in the folder, hidden files included.
  QStringList Entries() const {
    // Sorted by name so tests can compare against a fixed QStringList. Tests use it to prove that
    // Save and Load leave no extra file behind.
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                       QDir::NoDotAndDotDot,
                   QDir::Name);
  }

 private:
  QTemporaryDir dir_;
};

// ---- Reading ----

TEST(IniFileReadTest, FindsValuesAsWindowsDoes) {
  // Each line is joined below with either CR LF or LF. The lines cover: a key before any section,
  // duplicate keys and sections differing only in ASCII case, comment-like lines, a line without
  // '=', double-byte names, and headers with padding, trailing text or no closing ']'.
  const std::vector<QByteArray> lines = {
      B("; written by hand"),
      B("orphan=before any section"),
      B("[General]"),
      B("Name=first"),
      B("name=second"),
      B("  Indented Key  =  spaced value "),
      B("Quoted=\"a b\""),
      B("Empty="),
      B("NoEquals line"),
      B(";Commented=1"),
      B("Eq=a=b"),
      B("Semi=;not a comment"),
      B("\x95\x5C\x8E\xA6=hyo"),  // 表示
      B("Folder=C:\\\x95\x5C\\"),  // C:\表\ (second byte 0x5C)
      B("Bad=\x82"),
      B("Tabbed\t=\tt"),
      B("[general]"),
      B("Other=from the second General"),
      B("[\x83\x41]"),  // ア
      B("K=a"),
      B("[\x83\x61]"),  // ヂ, the same bytes but for the case of the 'A'
      B("K=b"),
      B(" \t[Spaced]  trailing"),
      B("K=c"),
      B("[\x83\x5D]"),  // ゾ, whose second byte is ']'
      B("K=d"),
      B("[Open"),
      B("L=e"),
      B("[ Padded ]"),
      B("K=f"),
  };
  struct Case {
    QString section;
    QString key;
    QString expected;
  };
  // A result equal to dflt means the key must not be found.
  const QString dflt = "dflt";
  // Traces: Name=first wins over name=second. Key names are trimmed on both sides, but a value
  // keeps all its spaces after '='. Quotes and a leading ';' stay in the value. A value ending in
  // a lone lead byte cannot be decoded, so the default comes back. Other, in the second [general],
  // is not found. A header's second byte decides the section. "[Open" is no header, so L=e stays
  // under the section before it. "[ Padded ]" answers to "Padded".
  const std::vector<Case> cases = {
      {"general", "NAME", "first"},
      {"General", " Name\t", "first"},
      {"GENERAL", "indented key", "  spaced value "},
      {"General", "Quoted", "\"a b\""},
      {"General", "Empty", ""},
      {"General", "Eq", "a=b"},
      {"General", "Semi", ";not a comment"},
      {"General", T(u"表示"), "hyo"},
      {"General", "Folder", T(u"C:\\表\\")},
      {"General", "Bad", dflt},
      {"General", "Tabbed", "\tt"},
      {"General", "Missing", dflt},
      {"General", "Other", dflt},
      {"General", "Commented", dflt},
      {"General", ";Commented", dflt},
      {"General", "NoEquals line", dflt},
      {"General", "orphan", dflt},
      {"", "orphan", dflt},
      {T(u"ア"), "k", "a"},
      {T(u"ヂ"), "K", "b"},
      {"Spaced", "K", "c"},
      {T(u"ゾ"), "K", "d"},
      {T(u"ゾ"), "L", "e"},
      {"Open", "L", dflt},
      {"Padded", "K", "f"},
      {"General", T(u"한"), dflt},
  };
  // Both line-end styles must give the same answers. Each style gets its own folder.
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    Folder folder;
    QByteArray file = lines.front();
    // The first line stands alone and each later line is preceded by the line end. The end added
    // on the next line closes the last line.
    for (size_t i = 1; i < lines.size(); ++i) file += end + lines[i];
    folder.Write("settings.ini", file + end);
    IniFile ini = IniFile::Load(folder.Path());
    // An empty LoadError means the load succeeded.
    EXPECT_TRUE(ini.LoadError().isEmpty());
    for (const Case& c : cases) {
      SCOPED_TRACE(("[" + c.section + "] " + c.key).toStdString());
      EXPECT_EQ(ini.ReadString(c.section, c.key, dflt).toStdString(),
                c.expected.toStdString());
    }
  }
}

TEST(IniFileReadTest, ValuesAreCutTo2047BytesOnACharacterBoundary) {
  const QByteArray x = "x";
  const QByteArray smallA = "\x82\x9F";  // ぁ: its second byte looks like a lead byte
  const QByteArray a = "\x82\xA0";       // あ
  struct Case {
    const char* name;
    QByteArray value;
    QByteArray expected;
  };
  // Traces for the 2047-byte cut. 2046 x plus a two-byte character fills bytes 2047 and 2048, so
  // the character is dropped. 1 x plus 1023 two-byte characters is exactly 2047 bytes and stays
  // whole. 1024 two-byte characters keep only 1023. 2046 x plus two one-byte kana keep the first
  // kana, reaching 2047.
  const std::vector<Case> cases = {
      {"2047 bytes stay whole", x.repeated(2047), x.repeated(2047)},
      {"2048 bytes lose one", x.repeated(2048), x.repeated(2047)},
      {"a character across the cut is dropped", x.repeated(2046) + a + "y",
       x.repeated(2046)},
      {"a character ending at the cut stays",
       x + smallA.repeated(1023) + "y", x + smallA.repeated(1023)},
      {"two-byte characters only", smallA.repeated(1024),
       smallA.repeated(1023)},
      {"half-width kana are one byte", x.repeated(2046) + "\xB1\xB2",
       x.repeated(2046) + "\xB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    // W=after follows the long value to show that cutting a value does not spill into or swallow
    // the next line.
    folder.Write("settings.ini", "[S]\r\nV=" + c.value + "\r\nW=after\r\n");
    IniFile ini = IniFile::Load(folder.Path());
    QString expected;
    // The expected bytes are decoded with the same CP932 codec, so the check happens in QString
    // terms.
    ASSERT_TRUE(DecodeCp932(c.expected, &expected));
    QString read = ini.ReadString("S", "V", "dflt");
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(ini.ReadString("S", "W", "dflt"), "after");
  }
}

// A missing file is not an error: every read returns its default, Bytes is empty and loading
// creates nothing in the folder.
TEST(IniFileReadTest, MissingFileIsEmpty) {
  Folder folder;
  IniFile ini = IniFile::Load(folder.Path());
  EXPECT_TRUE(ini.LoadError().isEmpty());
  EXPECT_EQ(ini.Path(), folder.Path());
  EXPECT_EQ(ini.ReadString("A", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("A", "k", 7), 7);
  EXPECT_TRUE(ini.Bytes().isEmpty());
  EXPECT_TRUE(folder.Entries().isEmpty());
}

TEST(IniFileReadTest, IntegersAndBooleans) {
  struct Case {
    QByteArray value;
    std::optional<int> expected;  // none: the default
  };
  // The accepted forms are: decimal, 0x or $ hex after an optional sign, and surrounding
  // whitespace. Anything outside the 32-bit int range is rejected, so 0x80000000 does not wrap to
  // INT_MIN. The rejected forms are: inner spaces, doubled signs, empty digits after a prefix,
  // fractions and full-width digits.
  const std::vector<Case> cases = {
      {"0", 0},
      {"123", 123},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"0x10", 16},
      {"0X1f", 31},
      {"$1F", 31},
      {"$ff", 255},
      {"-0x10", -16},
      {"+$10", 16},
      {"-$10", -16},
      {" 12\t", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"0x7FFFFFFF", INT_MAX},
      {"-0x80000000", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"0x80000000", std::nullopt},
      {"0xFFFFFFFF", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"1.5", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"0xG", std::nullopt},
      {"0x-1", std::nullopt},
      {"$$1", std::nullopt},
      {"\x82\x50\x82\x51", std::nullopt},  // full-width "１２"
  };
  // Every case goes into one section as K0, K1 and so on. They are read back below as "n" and "k0"
  // and so on, which also checks that ASCII case is ignored.
  QByteArray file = "[N]\r\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\r\n";
  }
  Folder folder;
  folder.Write("settings.ini", file);
  IniFile ini = IniFile::Load(folder.Path());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("\"" + Shown(c.value) + "\"");
    const QString key = "k" + QString::number(i);
    // A value that cannot be parsed gives the default 42.
    EXPECT_EQ(ini.ReadInteger("n", key, 42), c.expected.value_or(42));
    // ReadBool follows ReadInteger: a parsed zero is false, any other parsed number is true, and
    // an unparsable value returns whichever default is passed. Both defaults are tried so that a
    // fixed answer cannot pass by chance.
    for (bool dflt : {false, true}) {
      EXPECT_EQ(ini.ReadBool("N", key, dflt),
                c.expected ? *c.expected != 0 : dflt);
    }
  }
  EXPECT_EQ(ini.ReadInteger("N", "missing", -9), -9);
  EXPECT_TRUE(ini.ReadBool("N", "missing", true));
  EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

// ---- Writing ----

TEST(IniFileWriteTest, EditsChangeOnlyWhatIsWritten) {
  struct Case {
    const char* name;
    std::optional<QByteArray> before;  // none: no file yet
    std::function<void(IniFile&)> edit;
    QByteArray after;
  };
  // Traces for the first case. "  Top = 20" becomes "  Top =7": the text before '=' is kept and
  // the whole value is replaced. The LF-only line keeps its LF and its lowercase key. The unknown
  // section and the blank line are untouched.
  const std::vector<Case> cases = {
      {"update in place keeps every other line",
       B("; settings\r\n"
         "[Window]\r\n"
         "Left=10\r\n"
         "  Top = 20\r\n"
         "[Unknown]\r\n"
         "Stuff=x\r\n"
         "\r\n"
         "[Options]\r\n"
         "folder=old\n"
         "Tail=\x95\x5C\r\n"),
       [](IniFile& ini) {
         ini.WriteInteger("window", "LEFT", 5);
         ini.WriteString("Window", "Top", "7");
         ini.WriteString("OPTIONS", "Folder", T(u"新"));
       },
       B("; settings\r\n"
         "[Window]\r\n"
         "Left=5\r\n"
         "  Top =7\r\n"
         "[Unknown]\r\n"
         "Stuff=x\r\n"
         "\r\n"
         "[Options]\r\n"
         "folder=\x90\x56\n"
         "Tail=\x95\x5C\r\n")},
      {"new keys go after the last key of their section, in order",
       B("[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n"),
       [](IniFile& ini) {
         ini.WriteString("a", "new", "v");
         ini.WriteString("A", "newer", "w");
       },
       B("[A]\r\nx=1\r\nnew=v\r\nnewer=w\r\n; about B\r\n\r\n[B]\r\ny=2\r\n")},
      {"a section without keys gets the key right after its header",
       B("[A]\r\n; nothing yet\r\n[B]\r\n"),
       [](IniFile& ini) { ini.WriteString("A", "k", "v"); },
       B("[A]\r\nk=v\r\n; nothing yet\r\n[B]\r\n")},
      {"only the first section of a name is written to",
       B("[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n"),
       [](IniFile& ini) { ini.WriteString("A", "y", "3"); },
       B("[A]\r\nx=1\r\ny=3\r\n[B]\r\n[a]\r\ny=2\r\n")},
      {"a missing section is added at the end",
       B("[A]\r\nx=1\r\n; end\r\n"),
       [](IniFile& ini) { ini.WriteString("B", "k", "v"); },
       B("[A]\r\nx=1\r\n; end\r\n[B]\r\nk=v\r\n")},
      {"no final line end, section added",
       B("[A]\r\nx=1"),
       [](IniFile& ini) { ini.WriteString("B", "k", "v"); },
       B("[A]\r\nx=1\r\n[B]\r\nk=v\r\n")},
      {"no final line end, key added after the last line",
       B("[A]\r\nx=1"),
       [](IniFile& ini) { ini.WriteString("A", "y", "2"); },
       B("[A]\r\nx=1\r\ny=2\r\n")},
      {"no final line end, last line changed in place",
       B("[A]\r\nx=1"),
       [](IniFile& ini) { ini.WriteString("A", "x", "2"); },
       B("[A]\r\nx=2")},
      {"a new file is written in the order of the calls",
       std::nullopt,
       [](IniFile& ini) {
         ini.WriteString("Main", "b", "1");
         ini.WriteBool("Main", "a", true);
         ini.WriteInteger("Other", "n", -5);
         ini.WriteBool("main", "c", false);
         ini.WriteString("Other", "s", T(u"表"));
       },
       B("[Main]\r\nb=1\r\na=1\r\nc=0\r\n[Other]\r\nn=-5\r\ns=\x95\x5C\r\n")},
      {"an empty file",
       B(""),
       [](IniFile& ini) { ini.WriteString("A", "k", ""); },
       B("[A]\r\nk=\r\n")},
      {"a key written twice keeps its place and the last value",
       std::nullopt,
       [](IniFile& ini) {
         ini.WriteString("A", "k", "1");
         ini.WriteString("A", "j", "1");
         ini.WriteString("a", "K", "2");
       },
       B("[A]\r\nk=2\r\nj=1\r\n")},
      {"names differing in a second byte are different sections",
       B("[\x83\x41]\r\nk=1\r\n"),
       [](IniFile& ini) { ini.WriteString(T(u"ヂ"), "k", "2"); },
       B("[\x83\x41]\r\nk=1\r\n[\x83\x61]\r\nk=2\r\n")},
      {"values are written verbatim",
       std::nullopt,
       [](IniFile& ini) { ini.WriteString("A", "v", " lead \"q\" a=b ;c "); },
       B("[A]\r\nv= lead \"q\" a=b ;c \r\n")},
      {"a refused write is replaced by a later write of the key",
       std::nullopt,
       [](IniFile& ini) {
         ini.WriteString("A", "k", "a\nb");
         ini.WriteString("a", "K", "ok");
       },
       B("[a]\r\nK=ok\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    if (c.before) folder.Write("settings.ini", *c.before);
    IniFile ini = IniFile::Load(folder.Path());
    c.edit(ini);
    // The in-memory bytes must already match before Save, and the file must match after.
    EXPECT_EQ(Shown(ini.Bytes()), Shown(c.after));
    QString error;
    ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
    EXPECT_EQ(Shown(folder.Read()), Shown(c.after));
    EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
  }
}

TEST(IniFileWriteTest, ValuesReadBackAfterReload) {
  // These texts hold characters that could be mistaken for syntax: edge spaces, quotes, '=', ';',
  // brackets, a tab, backslashes and double-byte or half-width CP932 characters. Each must read
  // back exactly, so writing adds no quoting and reading removes none.
  const std::vector<QString> texts = {
      "",         " lead",    "trail ",    "\"quoted\"", "a=b",
      ";x",       "[x]",      "\t",        T(u"表ー～髙"), T(u"ｱｲ"),
      T(u"\u3000全角"), "C:\\dir\\",
  };
  const std::vector<int> numbers = {0, 1, -1, INT_MAX, INT_MIN};
  Folder folder;
  IniFile ini = IniFile::Load(folder.Path());
  for (size_t i = 0; i < texts.size(); ++i) {
    ini.WriteString("Texts", "t" + QString::number(i), texts[i]);
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    ini.WriteInteger("Numbers", "n" + QString::number(i), numbers[i]);
  }
  ini.WriteBool("Flags", "on", true);
  ini.WriteBool("Flags", "off", false);
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();

  IniFile again = IniFile::Load(folder.Path());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(again.ReadString("Texts", "t" + QString::number(i), "dflt"),
              texts[i]);
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(again.ReadInteger("Numbers", "n" + QString::number(i), 42),
              numbers[i]);
  }
  EXPECT_TRUE(again.ReadBool("Flags", "on", false));
  EXPECT_FALSE(again.ReadBool("Flags", "off", true));
}

// ---- Refusals: nothing is written ----

TEST(IniFileWriteTest, RefusesWhatTheFileCannotHold) {
  struct Case {
    const char* name;
    QString section;
    QString key;
    QString value;
    // This fragment must appear somewhere in Save's error message.
    QString because;  // what the error must say
  };
  // Refused: a CR or LF in the section, key or value; a character CP932 cannot encode, in a value
  // or a key; ']' in a section name; '=' in a key; a key starting with ';' or '['; and a key that
  // is empty once trimmed.
  const std::vector<Case> cases = {
      {"CR in a value", "A", "k", "a\rb", T(u"改行")},
      {"LF in a value", "A", "k", "/home/u/new\nfolder", T(u"改行")},
      {"CR LF in a value", "A", "k", "a\r\nX=1", T(u"改行")},
      {"LF in a section name", "A\nB", "k", "v", T(u"改行")},
      {"CR in a key name", "A", "k\r", "v", T(u"改行")},
      {"accented latin", "A", "k", T(u"café"), T(u"CP932) で表せない文字があります: café")},
      {"hangul", "A", "k", T(u"한글"), T(u"한글")},
      {"emoji", "A", "k", T(u"😀"), "CP932"},
      {"key name CP932 lacks", "A", T(u"café"), "v", "CP932"},
      {"] in a section name", "A]B", "k", "v", T(u"セクション名に ]")},
      {"= in a key name", "A", "k=x", "v", T(u"キー名")},
      {"key name starting with ;", "A", ";k", "v", T(u"キー名")},
      {"key name starting with [", "A", "[k]", "v", T(u"キー名")},
      {"empty key name", "A", " ", "v", T(u"キー名")},
  };
  const QByteArray old = "; mine\r\n[A]\r\nk=old\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    folder.Write("settings.ini", old);
    IniFile ini = IniFile::Load(folder.Path());
    // The bad write sits between two good ones. Save must then fail as a whole, and the good
    // writes must not reach the disk either.
    ini.WriteString("A", "fine", "1");
    ini.WriteString(c.section, c.key, c.value);
    ini.WriteString("A", "alsoFine", "2");
    QString error;
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_TRUE(error.contains(folder.Path())) << error.toStdString();
    EXPECT_TRUE(error.contains(c.because)) << error.toStdString();
    EXPECT_EQ(folder.Read(), old);
    EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
  }
}

TEST(IniFileWriteTest, RefusalStaysUntilItsKeyIsWrittenAgain) {
  Folder folder;
  IniFile ini = IniFile::Load(folder.Path());
  // Refused for the LF. The writes to another key in A and to k in B do not lift the refusal, so
  // both Saves fail and no file is created.
  ini.WriteString("A", "k", "a\nb");
  ini.WriteString("A", "other", "ok");
  ini.WriteString("B", "k", "ok");
  QString error;
  EXPECT_FALSE(ini.Save(&error));
  EXPECT_FALSE(ini.Save(&error));
  EXPECT_TRUE(folder.Entries().isEmpty());
  // " a " and "K" name the same entry as "A" and "k" once trimmed and compared without ASCII case.
  // Writing an acceptable value there clears the refusal, and the value can be read back.
  ini.WriteString(" a ", "K", "fixed");
  EXPECT_TRUE(ini.Save(&error)) << error.toStdString();
  EXPECT_EQ(ini.ReadString("A", "k", "dflt"), "fixed");
}

// Things at the settings path that exist but cannot be read. The loop and
// the write-only file could be replaced by a rename; only the failed read
// stops that.
TEST(IniFileWriteTest, FileThatCouldNotBeReadIsNotOverwritten) {
  struct Case {
    const char* name;
    std::function<bool(const Folder&)> make;
    // False where root can read the thing anyway, so that case would not fail to load.
    bool asRootToo;
  };
  const std::vector<Case> cases = {
      {"a folder",
       [](const Folder& f) { return QDir(f.Dir()).mkdir("settings.ini"); },
       true},
      {"a symbolic link to itself",
       [](const Folder& f) { return QFile::link("settings.ini", f.Path()); },
       true},
      {"a write-only file",
       [](const Folder& f) {
         f.Write("settings.ini", "[A]\r\nk=old\r\n");
         return ::chmod(QFile::encodeName(f.Path()).constData(), 0200) == 0;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.asRootToo && geteuid() == 0) continue;  // root reads anything
    Folder folder;
    ASSERT_TRUE(c.make(folder));
    // A snapshot of what sits at the path, used to prove Save did not replace it with a regular
    // file.
    const QFileInfo before(folder.Path());
    IniFile ini = IniFile::Load(folder.Path());
    // LoadError names the path, and reads give defaults as if the file were empty.
    EXPECT_TRUE(ini.LoadError().contains(folder.Path()));
    EXPECT_EQ(ini.ReadString("A", "k", "dflt"), "dflt");
    ini.WriteString("A", "k", "v");
    QString error;
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_TRUE(error.contains(folder.Path())) << error.toStdString();
    const QFileInfo after(folder.Path());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
  }
}

// ---- Write failures: the old file stays, no other file appears ----

void ExpectSaveFails(const QString& path, const QString& reason) {
  IniFile ini = IniFile::Load(path);
  ini.WriteString("A", "k", "new");
  QString error;
  EXPECT_FALSE(ini.Save(&error));
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_TRUE(error.contains(reason)) << error.toStdString();
}

TEST(IniFileSaveTest, FolderThatDoesNotExist) {
  Folder folder;
  // qt_error_string gives the system's wording for ENOENT, which the error must contain. The
  // missing subfolder must not be created.
  ExpectSaveFails(folder.Path("missing/settings.ini"), qt_error_string(ENOENT));
  EXPECT_TRUE(folder.Entries().isEmpty());
}

TEST(IniFileSaveTest, FolderNoOneCanWriteTo) {
  // No regular file can be created under /proc. The empty reason passed next always matches, so
  // only the path is checked there.
  const QString path = "/proc/wgmq-settings.ini";
  ExpectSaveFails(path, "");
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(IniFileSaveTest, ReadOnlyFolderAndFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const QByteArray old = "[A]\r\nk=old\r\n";
  {
    Folder folder;
    folder.Write("settings.ini", old);
    // Only the folder is made read-only here. The file keeps the mode it was written with.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.Dir()).constData(), 0555), 0);
    ExpectSaveFails(folder.Path(), qt_error_string(EACCES));
    ::chmod(QFile::encodeName(folder.Dir()).constData(), 0755);
    EXPECT_EQ(folder.Read(), old);
    EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
  }
  {
    Folder folder;
    folder.Write("settings.ini", old);
    // The reverse case: the folder stays writable and only the file is made read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.Path()).constData(), 0444), 0);
    ExpectSaveFails(folder.Path(), qt_error_string(EACCES));
    EXPECT_EQ(folder.Read(), old);
    EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
  }
}

// A full disk, as near as a test gets: writes beyond a size limit fail.
TEST(IniFileSaveTest, WriteCutShortLeavesTheOldFile) {
  Folder folder;
  const QByteArray old = "[A]\r\nk=old\r\n";
  folder.Write("settings.ini", old);
  IniFile ini = IniFile::Load(folder.Path());
  // The new value is 4096 bytes, far past the 100-byte limit set in the child below.
  ini.WriteString("A", "k", QString(4096, u'x'));
  // The limit would hold for the whole test program, so only a child that
  // does nothing but the save lives under it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    // Exit code 2 marks a child that could not set the limit, as distinct from a save that went
    // wrong.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    QString error;
    bool failedWell = !ini.Save(&error) && error.contains(folder.Path()) &&
                      error.contains(qt_error_string(EFBIG));
    // _exit leaves without running destructors or gtest teardown on the forked copy of the test's
    // state.
    _exit(failedWell ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Only exit status 0 means Save failed with both the path and the EFBIG text in its error.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Back in the parent, with no size limit, the old bytes must still be there and nothing else may
  // have appeared.
  EXPECT_EQ(folder.Read(), old);
  EXPECT_EQ(folder.Entries(), QStringList{"settings.ini"});
}

// ---- What replacing the file keeps ----

TEST(IniFileSaveTest, KeepsPermissions) {
  Folder folder;
  folder.Write("settings.ini", "[A]\r\nk=old\r\n");
  const QByteArray name = QFile::encodeName(folder.Path());
  // After Save replaces the contents, the file must still have mode 0640.
  ASSERT_EQ(::chmod(name.constData(), 0640), 0);
  IniFile ini = IniFile::Load(folder.Path());
  ini.WriteString("A", "k", "new");
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
  struct stat st;
  ASSERT_EQ(::stat(name.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniFileSaveTest, WritesThroughASymbolicLink) {
  Folder folder;
  folder.Write("real.ini", "[A]\r\nk=old\r\n");
  // The link target is relative, so it resolves to real.ini in the same folder.
  ASSERT_TRUE(QFile::link("real.ini", folder.Path()));
  IniFile ini = IniFile::Load(folder.Path());
  EXPECT_EQ(ini.ReadString("A", "k", "dflt"), "old");
  ini.WriteString("A", "k", "new");
  QString error;
  ASSERT_TRUE(ini.Save(&error)) << error.toStdString();
  // Save must write the new bytes into real.ini while settings.ini stays a symbolic link, with no
  // third entry left in the folder.
  EXPECT_TRUE(QFileInfo(folder.Path()).isSymLink());
  EXPECT_EQ(folder.Read("real.ini"), "[A]\r\nk=new\r\n");
  EXPECT_EQ(folder.Entries(), (QStringList{"real.ini", "settings.ini"}));
}

}  // namespace
}  // namespace wgmq
