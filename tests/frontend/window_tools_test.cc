// Dropped paths, the outside tools, the help links and the version tab of
// a real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "frontend/forms/message_form.h"
#include "frontend/platform/cp932_codec.h"
#include "frontend/platform/file_association.h"
#include "frontend/platform/single_instance.h"
#include "frontend/shell/version.h"
#include "frontend/tools/outside_tools.h"
#include "frontend/tools/version_info.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Owner execute permission is added so the window recognises the file as a program and a shell
// script can actually run.
void MakeExecutable(const QString& path, const QByteArray& script) {
  WriteFile(path, script);
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

using DropTest = WindowTest;

// All cases drop into one window in turn. A case that opens nothing keeps the folder left by the
// case before. For example, "a folder without dumps does not" expects `marked`, opened by the
// preceding case.
TEST_F(DropTest, TheFirstPathDecidesTheFolderAndEveryPathMayFillASlot) {
  const QString profileFolder = MakeFolder("with profile");
  WriteFile(profileFolder + "/profile.gmq", IniBytes({"[wgmq]", "OutputFileName=p.txt"}));
  const QString dumps = MakeFolder("dumps");
  WriteFile(dumps + "/01.txt", "[ID=01:x] y\r\n");
  const QString marked = MakeFolder("marked");
  // The marker is written "iD" here, yet the folder still counts as one of dumps in its case.
  WriteFile(marked + "/book.txt", "[iD=00:x] y\r\n");
  const QString plain = MakeFolder("plain");
  WriteFile(plain + "/notes.txt", "hello\r\n");
  WriteFile(plain + "/UPPER.GMQ", "");
  const QString tools = MakeFolder("tools");
  // Only a file with the execute bit can fill a tool slot.
  MakeExecutable(tools + "/linkweld002", "#!/bin/sh\n");
  WriteFile(tools + "/glossmill.exe", "");

  struct Case {
    const char* what;
    QStringList paths;
    QString folder;  // the data folder afterwards
  };
  const QString start = ExeDir();
  const Case cases[] = {
      {"a profile opens its folder", {profileFolder + "/profile.gmq"}, profileFolder},
      {"a profile in capitals is no profile", {plain + "/UPPER.GMQ"}, profileFolder},
      {"a dump file opens its folder", {dumps + "/01.txt"}, dumps},
      {"a folder of dumps opens", {marked}, marked},
      {"a folder without dumps does not", {plain}, marked},
      {"a path that names nothing opens nothing", {Scratch() + "/nothing"}, marked},
      {"three files: the first decides, an executable fills its slot",
       {dumps + "/01.txt", plain + "/notes.txt", tools + "/linkweld002"}, dumps},
      {"the converter alone fills slot 1 and opens nothing", {tools + "/glossmill.exe"}, dumps},
  };
  Start();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // Entries are counted first, so only what this drop logged is compared.
    const int before = LogEntries().size();
    form().FilesDropped(row.paths);
    EXPECT_EQ(form().DataFolder, row.folder);
    const QStringList log = LogEntries().mid(before);
    // Each dropped path is logged in order. Right after them comes the first path with
    // "-DropAnalyze" appended.
    ASSERT_GE(log.size(), row.paths.size() + 1);
    EXPECT_EQ(log.mid(0, row.paths.size()), row.paths);  // each dropped path
    EXPECT_EQ(log[row.paths.size()], row.paths.first() + "-DropAnalyze");
  }
  // After all drops, the output name follows the last folder opened ("dumps" gives "dumps.txt")
  // instead of the profile's p.txt.
  EXPECT_EQ(c().edOutput->text(), "dumps.txt");
  EXPECT_EQ(c().edLinkWeld->toolTip(), tools + "/linkweld002");
  EXPECT_EQ(c().edGlossmill->toolTip(), tools + "/glossmill.exe");
  EXPECT_TRUE(errors_.isEmpty());
}

using OutsideToolsTest = WindowTest;

// A leading quoted path is returned with doubled quotes made single. Text without a leading quote
// gives "". A missing closing quote returns the rest of the text. InstallFolderOf goes two levels
// up: "/usr/bin/mecab" gives "/usr".
TEST(UninstallStringTest, QuotedPathAtTheStart) {
  struct Case {
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\MeCab\\unins000.exe\" /SILENT", "C:\\Program Files\\MeCab\\unins000.exe"},
      {"C:\\MeCab\\unins000.exe", ""},
      {"\"C:\\a \"\"b\"\"\\u.exe\"", "C:\\a \"b\"\\u.exe"},
      {"\"unterminated", "unterminated"},
      {"", ""},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(QuotedPathAtStart(row.text), QString::fromUtf8(row.path)) << row.text;
  }
  EXPECT_EQ(InstallFolderOf("/usr/bin/mecab"), "/usr");
  EXPECT_EQ(InstallFolderOf(""), "");
}

// The prefix's bin comes first on PATH, so both labels show the prefix, the parent of bin. The
// ebdump script touches a file in its working directory; that file appearing in the profile folder
// shows the tool ran there.
TEST_F(OutsideToolsTest, MeCabAndEBDumpAreFoundOnPath) {
  const QString prefix = MakeFolder("prefix");
  MakeExecutable(prefix + "/bin/mecab", "#!/bin/sh\n");
  MakeExecutable(prefix + "/bin/ebdump", "#!/bin/sh\ntouch \"$PWD/ebdump-ran\"\n");
  ScopedEnv path("PATH", (prefix + "/bin:/usr/bin:/bin").toUtf8());
  Start();
  EXPECT_EQ(c().lbMeCabDir->text(), prefix);
  EXPECT_EQ(c().lbEbdumpDir->text(), prefix);
  // MeCab found: the kanaflip slot can be used.
  EXPECT_TRUE(c().CbKanaflip->isEnabled());
  EXPECT_FALSE(c().mnEBDump->icon().isNull());
  const QString folder = MakeFolder("book");
  form().OpenProfileFolder(folder);
  c().mnEBDump->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/ebdump-ran"); }, 5000));
}

// With PATH holding only the scratch folder, MeCab is not found, and the slot ends unchecked and
// disabled with its edit.
TEST_F(OutsideToolsTest, WithoutMeCabTheKanaflipSlotIsOff) {
  ScopedEnv path("PATH", Scratch().toUtf8());
  Start();
  EXPECT_EQ(c().lbMeCabDir->text(), "");
  EXPECT_FALSE(c().CbKanaflip->isEnabled());
  EXPECT_FALSE(c().CbKanaflip->isChecked());
  EXPECT_FALSE(c().edKanaflip->isEnabled());
}

// The first trigger, with no tool set, asks with the file dialog. The empty queue cancels it, so
// nothing starts. The second trigger is answered with the tool: the path is stored, the tool runs
// in the profile folder, and the window's own working directory also becomes that folder.
TEST_F(OutsideToolsTest, SiiToolStartsFromTheMenuOrIsChosenFirst) {
  const QString folder = MakeFolder("book");
  const QString tool = Scratch() + "/sii/tool";
  MakeExecutable(tool, "#!/bin/sh\ntouch \"$PWD/sii-ran\"\n");
  Start();
  form().OpenProfileFolder(folder);
  c().mnSii->trigger();  // nothing set, dialog cancelled: nothing starts
  EXPECT_EQ(c().edSiiExeName->text(), "");
  EXPECT_EQ(dialogTitles_, QStringList({"実行ファイル選択"}));
  dialogAnswers_.push_back(tool);
  c().mnSii->trigger();
  EXPECT_EQ(c().edSiiExeName->text(), tool);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/sii-ran"); }, 5000));
  EXPECT_EQ(QDir::currentPath(), folder);
}

// HOME is this process's own folder, set by the test main, so the shortcut is written there. Its
// Exec line has a quoted path with a blank followed by %f, and the window takes the tool path from
// it. The file is removed at the end because HOME is shared by all tests in the process.
TEST_F(OutsideToolsTest, SiiToolFromTheDesktopShortcut) {
  const QString desktop = qEnvironmentVariable("HOME") + "/Desktop";
  const QString tool = Scratch() + "/dictionary tool/udictcre";
  MakeExecutable(tool, "#!/bin/sh\n");
  WriteFile(desktop + "/UDICTCRE tool.desktop",
            "[Desktop Entry]\nType=Application\nName=Udictcre\nExec=\"" + tool.toUtf8() +
                "\" %f\n");
  Start();
  EXPECT_EQ(c().edSiiExeName->text(), tool);
  EXPECT_TRUE(LogEntries().contains(desktop));
  QFile::remove(desktop + "/UDICTCRE tool.desktop");
}

using HelpLinksTest = WindowTest;

// The first start writes the defaults: five sections, each with one Title and one URL. A second
// start writes back the same bytes. Then a file with sections in other case is read. [WIKI]
// supplies title and URL. [DownLoad] has no Title, so the default text stays but its URL is used.
// siiHome, absent from the file, keeps its default.
TEST_F(HelpLinksTest, UrlIniRoundTripAndSectionsInAnyCase) {
  Start();
  EXPECT_EQ(c().mnWiki->text(), "SII辞書クリまとめwiki(&W)");  // the defaults replace the design
  c().btnUrlIni->click();
  const QByteArray written = FileBytes(ExeDir() + "/url.ini");
  QString text;
  ASSERT_TRUE(DecodeCp932(written, &text));
  QStringList sections;
  for (const QString& line : text.split("\r\n")) {
    if (line.startsWith('[')) sections << line;
  }
  EXPECT_EQ(sections, QStringList({"[download]", "[Glossmill]", "[2ch]", "[wiki]", "[siiHome]"}));
  EXPECT_EQ(text.count("Title="), 5);
  EXPECT_EQ(text.count("URL="), 5);
  Close();
  Start();
  c().btnUrlIni->click();
  EXPECT_EQ(FileBytes(ExeDir() + "/url.ini"), written);  // read back unchanged
  Close();

  WriteFile(ExeDir() + "/url.ini", IniBytes({"[WIKI]", "Title=大文字のwiki", "URL=https://wiki.test/",
                                            "[DownLoad]", "URL=https://download.test/"}));
  UrlCatcher catcher;
  // The URLs are caught here instead of opening a browser; unset before comparing so later tests
  // are unaffected.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  Start();
  EXPECT_EQ(c().mnWiki->text(), "大文字のwiki");
  EXPECT_EQ(c().mnDownload->text(), "ダウンロード（Web)(&D)");
  c().mnWiki->trigger();
  c().mnDownload->trigger();
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl("https://wiki.test/"), QUrl("https://download.test/")}));
  EXPECT_EQ(c().mnSiiHome->toolTip(), "https://www.sii.co.jp/");
}

// The file's presence is checked at each trigger, not only at start: once removed, the second
// trigger passes nothing to the handler.
TEST_F(HelpLinksTest, HelpFileOpensWhileItExists) {
  WriteFile(ExeDir() + "/help/html/help.html", "<html></html>");
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  Start();
  c().mnHelpHtml->trigger();
  QFile::remove(ExeDir() + "/help/html/help.html");
  c().mnHelpHtml->trigger();  // gone since: nothing happens
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(ExeDir() + "/help/html/help.html")}));
}

// The tests show a result capped at 255 bytes, with a one-byte input left unchanged. Applying the
// function twice gives back the first 255 bytes. Each stored text must decode from CP932 to a
// non-empty string.
TEST(VersionInfoTest, XorByPositionAndTheStoredTexts) {
  EXPECT_EQ(XorByPosition("ab"), QByteArray("`b"));  // only the first byte changes
  EXPECT_EQ(XorByPosition(""), QByteArray(""));
  EXPECT_EQ(XorByPosition("x"), QByteArray("x"));
  const QByteArray long300(300, 'q');
  EXPECT_EQ(XorByPosition(long300).size(), 255);
  EXPECT_EQ(XorByPosition(XorByPosition(long300)), long300.left(255));
  for (const QByteArray& stored : {ScrambledMessageText(), ScrambledMessageCaption()}) {
    QString text;
    EXPECT_TRUE(DecodeCp932(XorByPosition(stored), &text));
    EXPECT_FALSE(text.isEmpty());
  }
}

// At midnight only the short date is shown. Otherwise the long time follows after one blank. An
// empty or missing path gives the same fixed text.
TEST(VersionInfoTest, DatesInTheSystemsForm) {
  const QLocale locale = QLocale::system();
  const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0));
  EXPECT_EQ(DateTimeText(midnight), locale.toString(midnight.date(), QLocale::ShortFormat));
  const QDateTime later(QDate(2026, 12, 15), QTime(9, 5, 7));
  EXPECT_EQ(DateTimeText(later), locale.toString(later.date(), QLocale::ShortFormat) + " " +
                                     locale.toString(later.time(), QLocale::LongFormat));
  EXPECT_EQ(FileDateText(""), "ファイルがない");
  EXPECT_EQ(FileDateText("/no/such/file"), "ファイルがない");
}

using VersionTabTest = WindowTest;

// The labels refresh on every tab change, not only when the version tab opens. After the converter
// is removed, switching to tab 0 already updates its date.
TEST_F(VersionTabTest, EveryTabChangeRefreshesTheLabels) {
  const QString converter = Scratch() + "/glossmill";
  MakeExecutable(converter, "#!/bin/sh\n");
  Start();
  form().AssignScriptExe(form().ScriptEdits[0], converter);
  c().pgcMain->setCurrentIndex(3);
  EXPECT_EQ(c().lbVersion->text(), "バージョン：0.8.1.92");
  EXPECT_EQ(c().lbSoftname->text(), "ソフト名：glossmill支援ソフト");
  EXPECT_EQ(c().lbVerGmq->text(), "glossmill");
  EXPECT_EQ(c().lbVergmqDate->text(), FileDateText(converter));
  EXPECT_EQ(c().lbVerkanaflipDate->text(), "ファイルがない");
  QFile::remove(converter);
  c().pgcMain->setCurrentIndex(0);
  EXPECT_EQ(c().lbVergmqDate->text(), "ファイルがない");
}

// A value of 4862 loaded from the ini shows nothing. Typed key by key, the fourth digit completing
// "4862" shows Form2 and resets the field to "300". Form2 has a fixed size and Edit1 a fixed
// geometry. Edit1 shows the decoded stored text, and Button1 hides the form.
TEST_F(VersionTabTest, HiddenMessageAtTheFourthDigitButNeverAtStartUp) {
  WriteFile(ExeDir() + "/wgmq.ini", IniBytes({"[wgmq]", "ExecDelay=4862"}));
  Start();
  EXPECT_EQ(c().edExecDelay->text(), "4862");  // loaded, nothing shown
  EXPECT_FALSE(form().Form2->isVisible());
  c().edExecDelay->clear();
  c().btnDebug->click();
  c().pgcMain->setCurrentWidget(c().tbsDebug);
  c().edExecDelay->setFocus();
  QTest::keyClicks(c().edExecDelay, "486");
  EXPECT_FALSE(form().Form2->isVisible());
  QTest::keyClicks(c().edExecDelay, "2");
  EXPECT_TRUE(form().Form2->isVisible());
  EXPECT_EQ(c().edExecDelay->text(), "300");
  EXPECT_EQ(form().Form2->size(), QSize(234, 122));
  EXPECT_EQ(form().Form2->Edit1->geometry(), QRect(8, 32, 217, 24));
  QString text;
  DecodeCp932(XorByPosition(ScrambledMessageText()), &text);
  EXPECT_EQ(form().Form2->Edit1->text(), text);
  form().Form2->Button1->click();
  EXPECT_FALSE(form().Form2->isVisible());
}

}  // namespace
}  // namespace wgmq::test

namespace wgmq::test {
namespace {

// The real program, copied into a program folder of its own, started as a
// process: a second start forwards a folder of dumps to it, and SIGTERM
// closes it as its title bar's button would, saving the settings.
TEST(RealProgramTest, ForwardedFolderOpensAndTerminationSavesTheSettings) {
  // The copy lives in its own folder, so wgmq.ini is written beside it and not beside the build's
  // executable.
  QTemporaryDir dir;
  const QString program = dir.path() + "/wgmq";
  ASSERT_TRUE(QFile::copy(QStringLiteral(WGMQ_EXE), program));
  const QString book = dir.path() + "/辞書";
  WriteFile(book + "/01.txt", "[ID=01:x] y\r\n");
  const auto start = [&](const QStringList& arguments) {
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->start(program, arguments);
    return std::unique_ptr<QProcess>(process);
  };
  std::unique_ptr<QProcess> running = start({});
  // Computed from the same window class and versioned caption as the program uses. The socket file
  // appearing shows the first instance is listening before the second is started.
  const QString socket = ForwardSocketPath("TForm1", VersionedCaption(ReadVersionInfo()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 20000));
  std::unique_ptr<QProcess> second = start({book + "/01.txt"});
  ASSERT_TRUE(second->waitForFinished(20000));
  // The second start must end by itself with code 0 after handing over its argument.
  EXPECT_EQ(second->exitCode(), 0);
  ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
  ASSERT_TRUE(running->waitForFinished(20000));
  EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running->exitCode(), 0);
  QString settings;
  ASSERT_TRUE(DecodeCp932(FileBytes(dir.path() + "/wgmq.ini"), &settings));
  // The saved profile path points into the forwarded file's folder and ends in CR LF. Together
  // with profile.gmq being created, this shows the running instance opened that folder.
  EXPECT_TRUE(settings.contains("prevProfile=" + book + "/profile.gmq\r\n")) << settings.toStdString();
  EXPECT_TRUE(QFile::exists(book + "/profile.gmq"));
}

}  // namespace
}  // namespace wgmq::test

namespace wgmq::test {
namespace {

using AssociationTest = WindowTest;

// The option is on by default, so both files are written at start. Unchecking removes both and
// checking writes them again. Files written by someone else are left alone while the option is on,
// but removed at a start with the option off.
TEST_F(AssociationTest, FollowsTheOptionAtStartAndOnEveryChange) {
  const QString dataHome = DataHome();
  const ProfileTypeFiles files = ProfileTypePaths(dataHome);
  Start();  // on by default: registered at start
  EXPECT_TRUE(QFile::exists(files.mimePackage));
  EXPECT_TRUE(FileBytes(files.desktopEntry).contains(DesktopExecLine(form().ExePath).toUtf8()));
  c().cbExtLink->setChecked(false);
  EXPECT_FALSE(QFile::exists(files.mimePackage));
  EXPECT_FALSE(QFile::exists(files.desktopEntry));
  c().cbExtLink->setChecked(true);
  EXPECT_TRUE(QFile::exists(files.mimePackage));
  Close();

  // Registered by something else: left as it is while the option is on...
  WriteFile(files.mimePackage, "theirs");
  WriteFile(files.desktopEntry, "theirs too");
  Start();
  EXPECT_EQ(FileBytes(files.mimePackage), "theirs");
  EXPECT_EQ(FileBytes(files.desktopEntry), "theirs too");
  Close();
  // ...and removed at a start with the option off, whoever wrote it.
  QByteArray settings = FileBytes(ExeDir() + "/wgmq.ini");
  // Depends on Close having saved "ExtLink=1" in the program folder's ini.
  settings.replace("ExtLink=1", "ExtLink=0");
  WriteFile(ExeDir() + "/wgmq.ini", settings);
  Start();
  EXPECT_FALSE(c().cbExtLink->isChecked());
  EXPECT_FALSE(QFile::exists(files.mimePackage));
  EXPECT_FALSE(QFile::exists(files.desktopEntry));
  EXPECT_TRUE(errors_.isEmpty());
}

// A plain file where the mime folder belongs makes creating the folder fail whatever the
// permissions. Exactly one error is shown, naming that path, and the window still reaches its full
// start-up size.
TEST_F(AssociationTest, RefusedWriteIsReportedAndStartUpGoesOn) {
  // A plain file where the MIME folder must go: refused even for root.
  QDir(DataHome() + "/mime").removeRecursively();
  WriteFile(DataHome() + "/mime", "in the way");
  Start();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(DataHome() + "/mime")) << errors_[0].toStdString();
  EXPECT_EQ(form().size(), QSize(432, 556));  // the later steps ran
  QFile::remove(DataHome() + "/mime");
}

}  // namespace
}  // namespace wgmq::test
