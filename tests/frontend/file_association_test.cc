// The ".gmq" file type: the files it writes, when it writes and deletes
// them, and what the desktop's own tools make of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "frontend/platform/desktop_shortcut.h"
#include "frontend/platform/file_association.h"
#include "tests/frontend/test_support.h"

namespace wgmq {
namespace {

using test::ScopedEnv;

// A user of our own: every folder the code or the desktop tools could
// reach lies in a temporary folder.
class FileAssociationTest : public ::testing::Test {
 protected:
  // Joins a name onto the temporary root with one slash.
  QString Path(const QString& name) const { return root_.path() + u'/' + name; }
  // The folder XDG_DATA_HOME points at, which the tests also pass to the registration functions as
  // the data home.
  QString data() const { return Path(QStringLiteral("data")); }

  QTemporaryDir root_;
  // With HOME inside the root, the fallback data home (home/.local/share) and any home lookup by
  // the desktop tools also stay in the temporary folder.
  ScopedEnv home_{"HOME", QFile::encodeName(Path(QStringLiteral("home")))};
  ScopedEnv dataHome_{"XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data")))};
  ScopedEnv configHome_{"XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config")))};
};

// A file that cannot be opened reads as an empty array, so a missing cache simply fails to contain
// the line a check looks for.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates any missing parent folders, then succeeds only when every byte is written.
bool WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The keys of a desktop entry's one group, as written (still escaped).
QMap<QString, QString> EntryKeys(const QString& path) {
  // The first line must be the group header. Every later non-empty line must have a key of at
  // least one character before '=', and no key may appear twice. The file is split on '\n' only,
  // so a stray CR would remain part of a value.
  QMap<QString, QString> keys;
  const QStringList lines = QString::fromUtf8(ReadAll(path)).split(u'\n');
  EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
  for (const QString& line : lines.mid(1)) {
    if (line.isEmpty()) continue;
    const qsizetype equals = line.indexOf(u'=');
    EXPECT_GT(equals, 0) << line.toStdString();
    EXPECT_FALSE(keys.contains(line.left(equals))) << line.toStdString();
    // The line is split at its first '=', so a value may itself contain '='.
    keys.insert(line.left(equals), line.mid(equals + 1));
  }
  return keys;
}

// An absolute XDG_DATA_HOME is used as it stands; a relative, empty or unset value gives
// home/.local/share under the fixture's HOME.
TEST_F(FileAssociationTest, DataHomeFollowsXdgDataHomeOnlyWhenAbsolute) {
  struct Case {
    std::optional<QByteArray> value;
    QString expected;
  };
  const QString fallback = Path(QStringLiteral("home/.local/share"));
  const Case cases[] = {
      {QByteArray("/srv/data"), QStringLiteral("/srv/data")},
      {QByteArray("relative/data"), fallback},
      {QByteArray(""), fallback},
      {std::nullopt, fallback},
  };
  for (const Case& row : cases) {
    ScopedEnv env("XDG_DATA_HOME", row.value);
    // value_or labels the unset row "(unset)" in a failure message.
    EXPECT_EQ(DataHome(), row.expected) << row.value.value_or("(unset)").constData();
  }
}

TEST(FileAssociationExecLineTest, QuotesThePathForExecAndThenForTheEntryFile) {
  struct Case {
    const char* path;
    const char* line;  // as it stands after "Exec=" in the file
  };
  const Case cases[] = {
      {"/usr/bin/wgmq", R"("/usr/bin/wgmq" %f)"},
      {"/opt/My Apps/wgmq", R"("/opt/My Apps/wgmq" %f)"},
      {"/opt/辞書/wgmq", R"("/opt/辞書/wgmq" %f)"},
      // Each reserved character gets one backslash for Exec, and that
      // backslash is doubled for the file.
      {R"(/a"b)", R"("/a\\"b" %f)"},
      {"/a`b", R"("/a\\`b" %f)"},
      {"/a$HOME", R"("/a\\$HOME" %f)"},
      {R"(/a\b)", R"("/a\\\\b" %f)"},
      {"/a'b;c&d", R"("/a'b;c&d" %f)"},
      // A percent sign must not start a field code.
      {"/100%/wgmq", R"("/100%%/wgmq" %f)"},
      {"/a\tb\nc", R"("/a\tb\nc" %f)"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(DesktopExecLine(QString::fromUtf8(row.path)), QString::fromUtf8(row.line)) << row.path;
  }
}

// Before registering, ProfileTypeRegistered is false. A first registration writes the package
// under mime/packages and the entry under applications, sets changed, leaves error empty, and
// makes ProfileTypeRegistered true.
TEST_F(FileAssociationTest, RegisterWritesTheMimePackageAndTheDesktopEntry) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  EXPECT_EQ(files.mimePackage, data() + QStringLiteral("/mime/packages/wgmq-profile.xml"));
  EXPECT_EQ(files.desktopEntry, data() + QStringLiteral("/applications/wgmq-profile.desktop"));
  EXPECT_FALSE(ProfileTypeRegistered(data()));

  bool changed = false;
  QString error;
  ASSERT_TRUE(RegisterProfileType(data(), QStringLiteral("/opt/wgmq/wgmq"),
                                  QStringLiteral("/opt/wgmq/wgmq.png"), &changed, &error))
      << error.toStdString();
  EXPECT_TRUE(changed);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_TRUE(ProfileTypeRegistered(data()));

  QXmlStreamReader xml(ReadAll(files.mimePackage));
  QString type, comment, glob;
  // The reader descends into mime-info and mime-type by continuing without skipping, and
  // readElementText consumes the comment up to its end tag. Every other element, glob included, is
  // skipped whole. The loop ends at mime-type's end tag, so only the first type's children are
  // read.
  while (xml.readNextStartElement()) {
    if (xml.name() == u"mime-info") {
      EXPECT_EQ(xml.namespaceUri(), u"http://www.freedesktop.org/standards/shared-mime-info");
      continue;  // into its children
    }
    if (xml.name() == u"mime-type") {
      type = xml.attributes().value(QStringLiteral("type")).toString();
      continue;
    }
    if (xml.name() == u"comment") {
      comment = xml.readElementText();
      continue;
    }
    if (xml.name() == u"glob") glob = xml.attributes().value(QStringLiteral("pattern")).toString();
    xml.skipCurrentElement();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(type, QStringLiteral("application/x-wgmq-profile"));
  EXPECT_EQ(comment, QStringLiteral("関連づけファイル"));
  EXPECT_EQ(glob, QStringLiteral("*.gmq"));

  // Exec holds the form DesktopExecLine produces, MimeType is a list ending in ';', and
  // NoDisplay=true keeps the entry out of application menus.
  const QMap<QString, QString> keys = EntryKeys(files.desktopEntry);
  EXPECT_EQ(keys.value("Type"), "Application");
  EXPECT_EQ(keys.value("Name"), QStringLiteral("glossmill支援ソフト (wgmq)"));
  EXPECT_EQ(keys.value("Exec"), R"("/opt/wgmq/wgmq" %f)");
  EXPECT_EQ(keys.value("MimeType"), "application/x-wgmq-profile;");
  EXPECT_EQ(keys.value("Icon"), "/opt/wgmq/wgmq.png");
  EXPECT_EQ(keys.value("NoDisplay"), "true");
  EXPECT_EQ(keys.value("Terminal"), "false");
}

// The package alone decides whether the type is registered. When it already exists, even with
// foreign content, the call succeeds, writes nothing (not even the missing desktop entry) and
// clears changed, which was preset to true for that reason.
TEST_F(FileAssociationTest, AnExistingRegistrationIsLeftAsItIs) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  // Another program's registration, without a desktop entry of ours.
  ASSERT_TRUE(WriteAll(files.mimePackage, "someone else's"));
  bool changed = true;
  QString error;
  EXPECT_TRUE(RegisterProfileType(data(), "/opt/wgmq/wgmq", "", &changed, &error));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(ReadAll(files.mimePackage), "someone else's");
  EXPECT_FALSE(QFileInfo::exists(files.desktopEntry));
}

// With the package missing, an existing entry is overwritten with the new Exec. An empty icon
// leaves out the Icon key altogether.
TEST_F(FileAssociationTest, AStrayDesktopEntryIsReplacedWhenThePackageIsMissing) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  ASSERT_TRUE(WriteAll(files.desktopEntry, "[Desktop Entry]\nExec=/old/wgmq %f\n"));
  bool changed = false;
  QString error;
  ASSERT_TRUE(RegisterProfileType(data(), "/new/wgmq", "", &changed, &error));
  EXPECT_TRUE(changed);
  const QMap<QString, QString> keys = EntryKeys(files.desktopEntry);
  EXPECT_EQ(keys.value("Exec"), R"("/new/wgmq" %f)");
  EXPECT_FALSE(keys.contains("Icon")) << "an empty Icon key is not valid";
}

// Written into the file and read back by the shortcut reader, every path
// comes back as it went in: the two levels of quoting undo each other.
TEST_F(FileAssociationTest, TheProgramPathSurvivesTheRoundTrip) {
  // The paths include every character DesktopExecLine escapes, "%f" inside a name that must not
  // become a field code, a tab and a newline, and a leading blank. They also include a trailing
  // backslash and a literal \s and \n that must not be read as file escapes.
  const char* const paths[] = {
      "/usr/bin/wgmq", "/opt/My Apps/wgmq",  R"(/a"b)",   "/a`b",         "/a$HOME/b",
      R"(/a\b\\c)",    "/100%/w%fgmq",       "/a\tb\nc", " /leading",    "/辞書/ソフト",
      R"(/end\)",      R"(/a\s\n)",
  };
  for (const char* path : paths) {
    const QString exe = QString::fromUtf8(path);
    const QString dataHome = Path(QStringLiteral("round"));
    // A fresh data home for each path is needed, because an existing package would turn the next
    // registration into a no-op that keeps the previous entry.
    ASSERT_TRUE(QDir(dataHome).removeRecursively());
    bool changed = false;
    QString error;
    ASSERT_TRUE(RegisterProfileType(dataHome, exe, "", &changed, &error)) << error.toStdString();
    TLinkFileInfo info;
    ReadLinkFile(ProfileTypePaths(dataHome).desktopEntry, &info);
    EXPECT_EQ(info.TargetPath, exe) << path;
    EXPECT_EQ(info.Arguments, "") << path;  // only %f followed the program
  }
}

// A plain file in place of a folder refuses one write, and the error names the file that failed.
// Blocking "applications" fails before anything is written, so changed is cleared from its preset
// true. Blocking "mime" or "mime/packages" fails after the entry was written, so changed becomes
// true. The type is never reported as registered.
TEST_F(FileAssociationTest, ARefusedWriteNamesTheFileAndKeepsWhatWasWritten) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  struct Case {
    const char* blocker;  // a plain file where a folder is needed
    QString refused;
    bool entryWritten;
  };
  const Case cases[] = {
      {"applications", files.desktopEntry, false},
      {"mime/packages", files.mimePackage, true},
      {"mime", files.mimePackage, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.blocker);
    // Clears the previous row's blocker along with everything else.
    ASSERT_TRUE(QDir(data()).removeRecursively());
    ASSERT_TRUE(WriteAll(data() + u'/' + QString::fromUtf8(row.blocker), "not a folder"));
    // Preset to the opposite of the expected value, so the check shows the call really set it.
    bool changed = !row.entryWritten;
    QString error;
    EXPECT_FALSE(RegisterProfileType(data(), "/opt/wgmq/wgmq", "", &changed, &error));
    EXPECT_TRUE(error.contains(row.refused)) << error.toStdString();
    EXPECT_EQ(changed, row.entryWritten);
    EXPECT_EQ(QFileInfo::exists(files.desktopEntry), row.entryWritten);
    EXPECT_FALSE(ProfileTypeRegistered(data()));
  }
  // Once the way is clear, the next call completes the registration.
  ASSERT_TRUE(QFile::remove(data() + QStringLiteral("/mime")));
  bool changed = false;
  QString error;
  // The entry left from the failed attempt does not stop this call, because a missing package
  // still means the type is not registered.
  EXPECT_TRUE(RegisterProfileType(data(), "/opt/wgmq/wgmq", "", &changed, &error));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(ProfileTypeRegistered(data()));
}

// UnregisterProfileType returns whether the package existed, and the package is gone afterwards in
// every row. The entry is deleted only together with the package, so an entry found on its own
// stays.
TEST_F(FileAssociationTest, UnregisterDeletesBothFilesOnlyWhenThePackageExists) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  struct Case {
    const char* what;
    bool package;
    bool entry;
  };
  const Case cases[] = {
      {"both", true, true},
      {"package only", true, false},
      {"entry only", false, true},
      {"neither", false, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(QDir(data()).removeRecursively());
    if (row.package) {
      ASSERT_TRUE(WriteAll(files.mimePackage, "<mime-info/>"));
    }
    if (row.entry) {
      ASSERT_TRUE(WriteAll(files.desktopEntry, "[Desktop Entry]\n"));
    }
    EXPECT_EQ(UnregisterProfileType(data()), row.package);
    EXPECT_FALSE(QFileInfo::exists(files.mimePackage));
    // The entry goes with the package; without a package nothing is ours
    // to delete.
    EXPECT_EQ(QFileInfo::exists(files.desktopEntry), row.entry && !row.package);
  }
}

TEST_F(FileAssociationTest, AFileThatCannotBeDeletedStaysSilently) {
  const ProfileTypeFiles files = ProfileTypePaths(data());
  ASSERT_TRUE(WriteAll(files.mimePackage, "<mime-info/>"));
  // A folder by the entry's name, with something in it, cannot be removed
  // as a file, whoever runs the test.
  ASSERT_TRUE(WriteAll(files.desktopEntry + QStringLiteral("/inside"), "x"));
  // The call returns true because the package existed and was deleted, even though the entry could
  // not be removed, and it reports nothing about that.
  EXPECT_TRUE(UnregisterProfileType(data()));
  EXPECT_FALSE(QFileInfo::exists(files.mimePackage));
  EXPECT_TRUE(QFileInfo(files.desktopEntry).isDir());
  EXPECT_FALSE(ProfileTypeRegistered(data()));
}

// The desktop's caches follow the registration both ways.
TEST_F(FileAssociationTest, RegisterAndUnregisterRefreshTheDesktopCaches) {
  // The test is skipped unless both cache tools are on the PATH.
  if (QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
      QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
    GTEST_SKIP() << "update-mime-database or update-desktop-database is not installed";
  }
  // Both caches lie under the data home that was passed in. globs2 lines read "type:pattern" and
  // mimeinfo.cache lines read "type=entry;".
  const QString globs = data() + QStringLiteral("/mime/globs2");
  const QString apps = data() + QStringLiteral("/applications/mimeinfo.cache");
  bool changed = false;
  QString error;
  ASSERT_TRUE(RegisterProfileType(data(), "/opt/wgmq/wgmq", "", &changed, &error));
  EXPECT_TRUE(ReadAll(globs).contains("application/x-wgmq-profile:*.gmq"));
  EXPECT_TRUE(ReadAll(apps).contains("application/x-wgmq-profile=wgmq-profile.desktop;"));

  ASSERT_TRUE(UnregisterProfileType(data()));
  // After unregistering, neither cache mentions wgmq at all, so both were rebuilt without the
  // removed files.
  EXPECT_FALSE(ReadAll(globs).contains("wgmq"));
  EXPECT_FALSE(ReadAll(apps).contains("wgmq"));
}

TEST_F(FileAssociationTest, TheDesktopEntryPassesDesktopFileValidate) {
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  if (validate.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  // Plain and awkward program paths, with and without an icon.
  const struct {
    const char* exe;
    const char* icon;
  } cases[] = {
      {"/opt/wgmq/wgmq", "/opt/wgmq/wgmq.png"},
      {R"(/opt/My "odd" $dir\`x`/100%/wgmq)", ""},
      {"/opt/辞書/wgmq", "/opt/辞書/wgmq icon.png"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.exe);
    ASSERT_TRUE(QDir(data()).removeRecursively());
    bool changed = false;
    QString error;
    ASSERT_TRUE(RegisterProfileType(data(), QString::fromUtf8(row.exe), QString::fromUtf8(row.icon),
                                    &changed, &error));
    QProcess process;
    // Merged channels make warnings on stderr count as output too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validate, {ProfileTypePaths(data()).desktopEntry});
    // A ten-second limit stops the test from hanging on a tool that does not return.
    ASSERT_TRUE(process.waitForFinished(10000));
    const QByteArray output = process.readAll();
    EXPECT_EQ(process.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.constData();  // no warnings either
  }
}

// What a file manager would ask: the type of a profile and the program
// that opens it. xdg-mime answers without a running desktop.
TEST_F(FileAssociationTest, XdgMimeKnowsTheTypeAndItsProgram) {
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  if (xdgMime.isEmpty()) GTEST_SKIP() << "xdg-mime is not installed";
  bool changed = false;
  QString error;
  ASSERT_TRUE(RegisterProfileType(data(), "/opt/wgmq/wgmq", "", &changed, &error));
  ASSERT_TRUE(WriteAll(Path(QStringLiteral("some/profile.gmq")), "[Main]\n"));
  ASSERT_TRUE(WriteAll(Path(QStringLiteral("some/UPPER.GMQ")), "[Main]\n"));

  // Only our folders, and no desktop session that would send xdg-mime to
  // that desktop's own tools.
  QProcessEnvironment env;
  for (const char* name : {"PATH", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    env.insert(name, qEnvironmentVariable(name));
  }
  // Runs xdg-mime with the reduced environment and returns its trimmed standard output. A run that
  // does not finish fails the expectation, but whatever output it produced is still returned.
  auto ask = [&](const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(xdgMime, arguments);
    EXPECT_TRUE(process.waitForFinished(10000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  };
  EXPECT_EQ(ask({"query", "filetype", Path(QStringLiteral("some/profile.gmq"))}),
            "application/x-wgmq-profile");
  // The upper-case name must resolve to the type as well, so the *.gmq glob has to match without
  // regard to case.
  EXPECT_EQ(ask({"query", "filetype", Path(QStringLiteral("some/UPPER.GMQ"))}),
            "application/x-wgmq-profile");
  // The program is named by its desktop entry's file name, the one RegisterProfileType wrote under
  // applications.
  EXPECT_EQ(ask({"query", "default", "application/x-wgmq-profile"}), "wgmq-profile.desktop");
}

}  // namespace
}  // namespace wgmq
