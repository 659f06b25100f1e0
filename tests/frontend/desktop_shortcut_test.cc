// Finding the desktop folder and reading the program out of a desktop
// entry there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "frontend/platform/desktop_shortcut.h"
#include "tests/frontend/test_support.h"

namespace wgmq {
namespace {

using test::ScopedEnv;

// Fixture that gives each test its own temporary root and points HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME at the folders "home", "data" and "config" inside it, so the desktop lookups see
// only files the test writes. root_ is declared before the ScopedEnv members, so it already exists
// when their initializers call Path().
class DesktopShortcutTest : public ::testing::Test {
 protected:
  // Joins a name onto the temporary root with one slash; Path("config/user-dirs.dirs") is
  // therefore the file under the fixture's XDG_CONFIG_HOME.
  QString Path(const QString& name) const { return root_.path() + u'/' + name; }
  // The folder HOME points at; every "$HOME" in the tables below must expand to this path.
  QString home() const { return Path(QStringLiteral("home")); }

  // Creates any missing parent folders first, then succeeds only when the file opens and every
  // byte is written. The mkpath result is ignored, because a failed mkpath already shows up as a
  // failed open.
  bool Write(const QString& path, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  QTemporaryDir root_;
  ScopedEnv home_{"HOME", QFile::encodeName(Path(QStringLiteral("home")))};
  ScopedEnv dataHome_{"XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data")))};
  ScopedEnv configHome_{"XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config")))};
};

// Each row gives a user-dirs.dirs content and the folder GetDesktopPath must return for it. The
// fallback is home()/Desktop, which is expected whenever the file is absent or empty, has no
// XDG_DESKTOP_DIR line, or its value does not come out as an absolute path.
TEST_F(DesktopShortcutTest, DesktopFolderFromUserDirs) {
  struct Case {
    const char* dirs;  // nullptr: no user-dirs.dirs at all
    QString expected;
  };
  // The same folder the "$HOME/Desktop" row gives, so an explicit default and a missing one cannot
  // be told apart by the result.
  const QString fallback = home() + QStringLiteral("/Desktop");
  // Rows show that the last of two XDG_DESKTOP_DIR lines wins, that a trailing slash is dropped
  // (so "$HOME/" gives home() itself), and that ${HOME} and an unquoted value expand too. Leading
  // blanks, a trailing comment and CRLF are tolerated, and backslash escapes inside double quotes
  // give a quote, a dollar and a backslash. A single-quoted part is taken literally, so
  // '$HOME/Desk' stays relative and falls back, and $HOMEDIR is not $HOME.
  const Case cases[] = {
      {nullptr, fallback},
      {"", fallback},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home() + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n", home() + QStringLiteral("/デスクトップ")},
      {"XDG_DESKTOP_DIR=\"/srv/desk top\"\n", "/srv/desk top"},
      // What xdg-user-dirs-update writes around it.
      {"# This file is written by xdg-user-dirs-update\n"
       "# XDG_DESKTOP_DIR=\"/commented/out\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       home() + "/Schreibtisch"},
      {"XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n", home() + "/second"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk/\"\n", home() + "/Desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", home()},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", home()},
      {"XDG_DESKTOP_DIR=\"${HOME}/Desk\"\n", home() + "/Desk"},
      {"XDG_DESKTOP_DIR=$HOME/Desk\n", home() + "/Desk"},
      {"  XDG_DESKTOP_DIR=\"$HOME/Desk\"  # mine\r\n", home() + "/Desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\" \\$c \\\\d\"\n", home() + R"(/a "b" $c \d)"},
      {"XDG_DESKTOP_DIR=\"$HOME\"/'my desk'\n", home() + "/my desk"},
      // Not an absolute path: the default.
      {"XDG_DESKTOP_DIR=\"Desktop\"\n", fallback},
      {"XDG_DESKTOP_DIR='$HOME/Desk'\n", fallback},
      {"XDG_DESKTOP_DIR=\"$HOMEDIR/Desk\"\n", fallback},
      {"XDG_DESKTOP_DIR=\"\"\n", fallback},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", fallback},
      // Names that only look alike.
      {"XDG_DESKTOP_DIR_OLD=\"/old\"\nMY_XDG_DESKTOP_DIR=\"/mine\"\n", fallback},
  };
  // The file read when XDG_CONFIG_HOME is absolute, as it is in the fixture.
  const QString dirsFile = Path(QStringLiteral("config/user-dirs.dirs"));
  for (const Case& row : cases) {
    // A failure names the row by its file text, or by "(no file)" for the row that writes nothing.
    SCOPED_TRACE(row.dirs ? row.dirs : "(no file)");
    // Removing the file before every row makes the nullptr row see no file at all rather than the
    // previous row's content. Removing a file that is already missing does no harm.
    QFile::remove(dirsFile);
    if (row.dirs) {
      ASSERT_TRUE(Write(dirsFile, row.dirs));
    }
    // GetDesktopPath is called anew for each row, so it must read the file on every call.
    EXPECT_EQ(GetDesktopPath(), row.expected);
  }
}

// Both files are written with different folders, so the result shows which one was read.
// $HOME/.config must be used whenever XDG_CONFIG_HOME is unset or relative; the XDG file counts
// only when that variable is absolute.
TEST_F(DesktopShortcutTest, UserDirsIsReadFromTheDefaultConfigFolder) {
  ASSERT_TRUE(Write(home() + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/FromHome\"\n"));
  ASSERT_TRUE(Write(Path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/FromXdg\"\n"));
  // The empty optional and the relative path are the two values that must send the lookup back to
  // $HOME/.config.
  for (const std::optional<QByteArray>& config :
       {std::optional<QByteArray>(), std::optional<QByteArray>("relative/config")}) {
    ScopedEnv env("XDG_CONFIG_HOME", config);
    EXPECT_EQ(GetDesktopPath(), home() + "/FromHome");
  }
  // Once the loop's ScopedEnv is out of scope, the fixture's absolute XDG_CONFIG_HOME is expected
  // in effect again, so the file under "config" wins.
  EXPECT_EQ(GetDesktopPath(), home() + "/FromXdg");
}

// Each row is an Exec value and the program and argument string ReadLinkFile must split it into.
// The program loses its quotes, while quoted arguments keep their quotes and escapes. Arguments
// are rejoined with single spaces. Field codes such as %f and %U drop out even inside a word
// ("--file=%f" gives "--file="); %% becomes one percent sign, and a lone "50%" stays as it is.
TEST_F(DesktopShortcutTest, ExecGivesTheProgramAndItsArguments) {
  struct Case {
    const char* exec;  // as it stands in the file
    const char* target;
    const char* arguments;
  };
  // In the last row, a quoted part glued to its neighbours joins them into one word, so the
  // program becomes "prog joinedword". In the \s row the file-level escape turns into a blank
  // before the split, which yields "/usr/bin/u" and the argument "x".
  const Case cases[] = {
      {"/usr/bin/udictcre", "/usr/bin/udictcre", ""},
      {"\"/opt/My Apps/udictcre\" %f", "/opt/My Apps/udictcre", ""},
      {"  /usr/bin/udictcre   -a\t -b  ", "/usr/bin/udictcre", "-a -b"},
      // Exec's own escapes inside quotes, each backslash doubled for the
      // file.
      {R"("/a \\"q\\" \\$x \\`y\\` \\\\z/p" -v)", R"(/a "q" $x `y` \z/p)", "-v"},
      // A backslash before any other character stays.
      {R"("/a\\qb")", R"(/a\qb)", ""},
      // The file's string escapes come first.
      {R"(/usr/bin/u\sx)", "/usr/bin/u", "x"},
      {"prog %U --flag %i %c %k %F %u %d %D %n %N %v %m", "prog", "--flag"},
      {"prog --size=100%% --file=%f 50%", "prog", "--size=100% --file= 50%"},
      {"/opt/100%%/prog", "/opt/100%/prog", ""},
      {"prog \"two words\" plain \"\" \"a\\\\\"b\"", "prog", R"("two words" plain "" "a\"b")"},
      {"prog\" joined\"word", "prog joinedword", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.exec);
    // The same entry file is overwritten for every row.
    const QString file = Path("entries/udictcre.desktop");
    // The Path value contains a blank, to show that the working directory is taken whole and not
    // split the way Exec is.
    ASSERT_TRUE(Write(file, QByteArray("[Desktop Entry]\nType=Application\nName=x\nExec=") +
                                row.exec + "\nPath=/work dir\n"));
    TLinkFileInfo info;
    // A nonzero HotKey beforehand shows that a successful read resets it to 0; ShowCommand is
    // expected to be 1 after every read.
    info.HotKey = 7;
    ReadLinkFile(file, &info);
    EXPECT_EQ(info.TargetPath, QString::fromUtf8(row.target));
    EXPECT_EQ(info.Arguments, QString::fromUtf8(row.arguments));
    EXPECT_EQ(info.WorkingDirectory, "/work dir");
    EXPECT_EQ(info.HotKey, 0);
    EXPECT_EQ(info.ShowCommand, 1);
  }
}

TEST_F(DesktopShortcutTest, EntryLayoutsThatStillRead) {
  struct Case {
    const char* name;
    const char* text;
    const char* target;
    const char* workingDirectory;
  };
  const Case cases[] = {
      {"UPPER.DESKTOP", "[Desktop Entry]\nExec=/p\n", "/p", ""},
      {"crlf.desktop", "[Desktop Entry]\r\nExec=/p\r\nPath=/w\r\n", "/p", "/w"},
      {"spaced.desktop", "# made by hand\n\n[Desktop Entry]\nExec = /p\nPath= /w\n", "/p", "/w"},
      {"localized.desktop", "[Desktop Entry]\nExec[de]=/de\nExec=/p\n", "/p", ""},
      {"actions.desktop",
       "[Desktop Entry]\nExec=/p\nActions=new;\n[Desktop Action new]\nExec=/new\nPath=/nw\n", "/p",
       ""},
      {"late.desktop", "[Other]\nExec=/other\n[Desktop Entry]\nExec=/p\n", "/p", ""},
      {"twice.desktop", "[Desktop Entry]\nExec=/p\n[Desktop Entry]\nExec=/again\n", "/p", ""},
      {"escaped-path.desktop", "[Desktop Entry]\nExec=/p\nPath=/a\\\\b\\sc\n", "/p", "/a\\b c"},
      {"utf8.desktop", "[Desktop Entry]\nExec=/辞書/p\n", "/辞書/p", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const QString file = Path(QStringLiteral("entries/") + row.name);
    ASSERT_TRUE(Write(file, row.text));
    // A fresh record for each row, so a WorkingDirectory expected as "" cannot have been left over
    // from a previous row.
    TLinkFileInfo info;
    ReadLinkFile(file, &info);
    EXPECT_EQ(info.TargetPath, QString::fromUtf8(row.target));
    EXPECT_EQ(info.WorkingDirectory, QString::fromUtf8(row.workingDirectory));
  }
}

// Every row must leave all five fields exactly as preset. The rows are a wrong extension, a
// missing or empty file, no group or a misspelt group, an Exec only inside an action group, and a
// Link entry with no Exec. They also include an Exec that is empty, blank, has an unclosed quote,
// or holds nothing but field codes.
TEST_F(DesktopShortcutTest, WhatIsNoUsableEntryLeavesTheRecordUnchanged) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: nothing is written there
  };
  const Case cases[] = {
      {"shortcut.lnk", "[Desktop Entry]\nExec=/p\n"},
      {"shortcut.desktop.bak", "[Desktop Entry]\nExec=/p\n"},
      {"missing.desktop", nullptr},
      {"empty.desktop", ""},
      {"no-group.desktop", "Exec=/p\n"},
      {"other-group.desktop", "[Desktop Entries]\nExec=/p\n"},
      {"action-only.desktop", "[Desktop Entry]\nName=x\n[Desktop Action new]\nExec=/p\n"},
      {"link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n"},
      {"empty-exec.desktop", "[Desktop Entry]\nExec=\n"},
      {"blank-exec.desktop", "[Desktop Entry]\nExec=   \n"},
      {"unclosed.desktop", "[Desktop Entry]\nExec=\"/opt/My Apps/p --x\n"},
      {"codes-only.desktop", "[Desktop Entry]\nExec=%f %u\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const QString file = Path(QStringLiteral("entries/") + row.name);
    if (row.text) {
      ASSERT_TRUE(Write(file, row.text));
    }
    // The preset values are all non-default and differ from one another, so a field that is reset
    // or swapped shows up in the checks below.
    TLinkFileInfo info{"/kept", "/kept dir", "--kept", 5, 3};
    ReadLinkFile(file, &info);
    EXPECT_EQ(info.TargetPath, "/kept");
    EXPECT_EQ(info.WorkingDirectory, "/kept dir");
    EXPECT_EQ(info.Arguments, "--kept");
    EXPECT_EQ(info.HotKey, 5);
    EXPECT_EQ(info.ShowCommand, 3);
  }
  // A folder by such a name does not read as a file.
  ASSERT_TRUE(QDir().mkpath(Path("entries/folder.desktop")));
  TLinkFileInfo info{"/kept", "", "", 0, 0};
  ReadLinkFile(Path("entries/folder.desktop"), &info);
  EXPECT_EQ(info.TargetPath, "/kept");
}

// A minimal application entry whose Exec is the program followed by %f, so a match's target is the
// program path alone.
QByteArray EntryFor(const QByteArray& program) {
  return "[Desktop Entry]\nType=Application\nName=x\nExec=" + program + " %f\n";
}

// FindShortcutTarget takes a folder, a name prefix and a log callback. A file is taken when its
// name starts with the prefix, in any case, and ends in ".desktop", also in any case. So
// "UDICTCREx" and "uDiCtCrE 2" match, while a shorter stem, text before the prefix, another
// extension or a trailing "~" do not.
TEST_F(DesktopShortcutTest, ThePrefixMatchesInAnyCaseAndOnlyDesktopEntries) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"Udictcre.desktop", true},
      {"udictcre.desktop", true},
      {"UDICTCREx.desktop", true},
      {"uDiCtCrE 2.DeskTop", true},
      {".desktop", false},
      {"Udictcr.desktop", false},
      {"my-Udictcre.desktop", false},
      {"Udictcre.lnk", false},
      {"Udictcre.desktop~", false},
      {"Udictcre", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const QString folder = Path(QStringLiteral("desk"));
    // removeRecursively also succeeds when the folder does not exist yet, and clearing it makes
    // the previous row's file unable to match.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(Write(folder + u'/' + QString::fromUtf8(row.name), EntryFor("/opt/u/udictcre")));
    // Other shortcuts beside it never count.
    ASSERT_TRUE(Write(folder + "/firefox.desktop", EntryFor("/usr/bin/firefox")));
    QStringList logged;
    const QString target = FindShortcutTarget(folder, QStringLiteral("Udictcre"),
                                              [&](const QString& text) { logged += text; });
    // A row with no match gives an empty string, and the other entry in the folder is never
    // returned in its place.
    EXPECT_EQ(target, row.taken ? "/opt/u/udictcre" : "");
    // The log always receives the folder first, and then the path of the entry that was taken, if
    // any.
    QStringList expected = {folder};
    if (row.taken) expected += folder + u'/' + QString::fromUtf8(row.name);
    EXPECT_EQ(logged, expected);
  }
}

TEST_F(DesktopShortcutTest, TheFirstMatchInListingOrderWins) {
  const QString folder = Path(QStringLiteral("desk"));
  // All six names start with the prefix in some letter case, so every one of them is a candidate.
  const QStringList names = {"udictcre-a.desktop", "Udictcre-b.desktop", "UDICTCRE-c.desktop",
                             "udictcre-d.desktop", "udictcre-e.desktop", "udictcre-f.desktop"};
  for (const QString& name : names) {
    ASSERT_TRUE(Write(folder + u'/' + name, EntryFor("/opt/" + name.toUtf8())));
  }
  ASSERT_TRUE(Write(folder + "/notes.txt", "x"));
  // The order the file system lists them in, whatever it is.
  const QStringList listed =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
  // The expected winner is the first ".desktop" name in the unsorted listing; notes.txt is passed
  // over both here and by the lookup.
  QString first;
  for (const QString& name : listed) {
    if (name.endsWith(".desktop")) {
      first = name;
      break;
    }
  }
  // Guards against an empty listing, which would make the expectation below meaningless.
  ASSERT_FALSE(first.isEmpty());
  QStringList logged;
  EXPECT_EQ(FindShortcutTarget(folder, "udictcre", [&](const QString& text) { logged += text; }),
            "/opt/" + first);
  // Only the winner is logged after the folder, so the lookup stops at its first match.
  EXPECT_EQ(logged, QStringList({folder, folder + u'/' + first}));
}

// A matching name whose content yields no program gives an empty target, yet the file's path is
// still logged after the folder.
TEST_F(DesktopShortcutTest, AMatchThatDoesNotReadGivesNothing) {
  struct Case {
    const char* what;
    std::function<bool(const QString& path)> make;
  };
  const Case cases[] = {
      {"no Exec", [&](const QString& path) { return Write(path, "[Desktop Entry]\nName=x\n"); }},
      {"not an entry", [&](const QString& path) { return Write(path, "\x01\x02 binary"); }},
      {"dangling link",
       [&](const QString& path) { return QFile::link(Path("nowhere/x.desktop"), path); }},
      {"folder", [&](const QString& path) { return QDir().mkpath(path); }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const QString folder = Path(QStringLiteral("desk"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The folder must exist before QFile::link can place the link inside it.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(row.make(folder + "/Udictcre.desktop"));
    QStringList logged;
    EXPECT_EQ(FindShortcutTarget(folder, "Udictcre", [&](const QString& text) { logged += text; }),
              "");
    EXPECT_EQ(logged, QStringList({folder, folder + "/Udictcre.desktop"}));
  }
}

// A missing folder gives an empty target and logs only the folder's path.
TEST_F(DesktopShortcutTest, AMissingFolderGivesNothing) {
  QStringList logged;
  const QString folder = Path(QStringLiteral("no such desk"));
  EXPECT_EQ(FindShortcutTarget(folder, "Udictcre", [&](const QString& text) { logged += text; }),
            "");
  EXPECT_EQ(logged, QStringList({folder}));
  // Without a log the lookup works the same.
  ASSERT_TRUE(Write(Path("desk/Udictcre.desktop"), EntryFor("/opt/u")));
  // A null log callback is accepted; the %f after the program is dropped, which leaves "/opt/u".
  EXPECT_EQ(FindShortcutTarget(Path("desk"), "Udictcre", nullptr), "/opt/u");
}

}  // namespace
}  // namespace wgmq
