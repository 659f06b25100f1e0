// Path rules of the window, the program folder and the version text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/version.h"

namespace wgmq {
namespace {

// Each row pairs a path with what FolderPart returns. The result is the text before the last
// slash. A path whose only slash leads keeps "/" as its folder, and a path with no slash gets an
// empty folder. A trailing slash is dropped first, so "/home/" gives "/home" while "/home" gives
// "/".
TEST(FolderPathTest, FolderPartOfTypedAndChosenPaths) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/home/me/Dict Two/profile.gmq", "/home/me/Dict Two"},
      {"/profile.gmq", "/"},
      {"/", "/"},
      {"/home/", "/home"},
      {"/home", "/"},
      {"profile.gmq", ""},
      {"", ""},
      {"dir/profile.gmq", "dir"},
      {"/辞書/profile.gmq", "/辞書"},
  };
  for (const Case& row : cases) {
    // The path is streamed into a failure message so a failing row can be told apart from the
    // others in the loop.
    EXPECT_EQ(FolderPart(QString::fromUtf8(row.path)), QString::fromUtf8(row.folder)) << row.path;
  }
}

TEST(FolderPathTest, ParentLastElementAndJoin) {
  // Unlike FolderPart, ParentFolderWithSlash keeps the slash that ends the parent, and a name
  // without any slash has an empty parent.
  EXPECT_EQ(ParentFolderWithSlash("/home/me/dict"), "/home/me/");
  EXPECT_EQ(ParentFolderWithSlash("/dict"), "/");
  EXPECT_EQ(ParentFolderWithSlash("dict"), "");
  EXPECT_EQ(LastPathElement("/home/me/Dict Two"), "Dict Two");
  // The root has no last element, so its name is empty rather than "/".
  EXPECT_EQ(LastPathElement("/"), "");
  EXPECT_EQ(JoinPath("/", "profile.gmq"), "/profile.gmq");
  EXPECT_EQ(JoinPath("/d/a", "profile.gmq"), "/d/a/profile.gmq");
  // Joining onto the root does not double its slash, and FolderPart of that join gives the root
  // back rather than an empty folder.
  EXPECT_EQ(FolderPart(JoinPath("/", "profile.gmq")), "/");  // the root opens as itself
  // A line feed and a carriage return both count as a line break; a space does not.
  EXPECT_TRUE(HasLineBreak("/x\n[ScriptExe]"));
  EXPECT_TRUE(HasLineBreak("/x\r"));
  EXPECT_FALSE(HasLineBreak("/x y"));
}

TEST(ProgramPathsTest, ApplicationTitleAndVersion) {
  // The title is the file name up to its first dot; the second case shows a name in capitals
  // coming back as "Wgmq", while a lowercase name stays as it is.
  EXPECT_EQ(ApplicationTitle("/usr/bin/wgmq"), "wgmq");
  EXPECT_EQ(ApplicationTitle("/opt/WGMQ.Beta.bin"), "Wgmq");
  const TVersion version = ParseVersion("0.8.1.92");
  EXPECT_EQ(version.Major, 0);
  EXPECT_EQ(version.Minor, 8);
  EXPECT_EQ(version.Release, 1);
  EXPECT_EQ(version.Build, 92);
  EXPECT_EQ(VersionedCaption(version), "glossmill支援ソフト  Ver.0.8.1.92");
  // An empty version text still yields the caption, with nothing after "Ver.".
  EXPECT_EQ(VersionedCaption(ParseVersion("")), "glossmill支援ソフト  Ver.");
}

TEST(ProgramPathsTest, ProgramFolderIsBesideTheProgramWhenWritable) {
  QTemporaryDir dir;
  // A temporary folder is writable, so the program folder is the executable's own folder.
  EXPECT_EQ(ProgramFolder(dir.path() + "/wgmq"), dir.path());
  // A folder nobody may write (even root) sends the settings to the
  // configuration folder.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  // Pointing XDG_CONFIG_HOME into the temporary folder keeps the fallback away from the real
  // configuration; the fallback folder is also created.
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
  EXPECT_EQ(ProgramFolder("/proc/sys/wgmq"), dir.path() + "/config/wgmq");
  EXPECT_TRUE(QDir(dir.path() + "/config/wgmq").exists());
  // Restores the earlier value; a variable that was unset comes back set to empty.
  qputenv("XDG_CONFIG_HOME", saved);
}

TEST(ProgramPathsTest, ReadOnlyFilesAreFoundInTheProgramFolderThenBesideThenShare) {
  QTemporaryDir dir;
  const QString exeDir = dir.path() + "/config";
  const QString exe = dir.path() + "/prefix/bin/wgmq";
  QDir().mkpath(exeDir);
  QDir().mkpath(dir.path() + "/prefix/share/wgmq");
  const QString shared = dir.path() + "/prefix/share/wgmq/bat-base.src";
  QFile(shared).open(QIODevice::WriteOnly);
  // Only the shared copy exists so far, and it is reached from "prefix/bin/wgmq" as
  // "prefix/share/wgmq".
  EXPECT_EQ(FindProgramFile(exeDir, exe, "bat-base.src"), shared);
  // A name found nowhere still gets a path in the program folder, where it can then be created.
  EXPECT_EQ(FindProgramFile(exeDir, exe, "missing"), exeDir + "/missing");
  QFile(exeDir + "/bat-base.src").open(QIODevice::WriteOnly);
  // Once the program folder holds the file as well, its copy wins over the shared one.
  EXPECT_EQ(FindProgramFile(exeDir, exe, "bat-base.src"), exeDir + "/bat-base.src");
}

TEST(DialogsTest, WindowsFiltersBecomeQtFilters) {
  // Windows filters alternate description and pattern, split by "|". Each pair becomes
  // "description (patterns)", and pairs are joined by ";;". A ";" between patterns becomes a
  // space, and "*.*" becomes "*".
  EXPECT_EQ(QtFileFilter("*.gmq(プロファイル)|*.gmq"), "*.gmq(プロファイル) (*.gmq)");
  EXPECT_EQ(QtFileFilter("*.exe|*.exe|all[*.*]|*.*"), "*.exe (*.exe);;all[*.*] (*)");
  EXPECT_EQ(QtFileFilter("text|*.txt;*.csv"), "text (*.txt *.csv)");
}

}  // namespace
}  // namespace wgmq
