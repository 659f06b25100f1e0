// The main window as designed: its controls, menus, tabs and caption, the
// debug log, a first start's defaults, and a second start handing its
// argument to the running window across two real processes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QMainWindow>
#include <QMessageBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "frontend/platform/single_instance.h"
#include "frontend/shell/debug_log.h"
#include "frontend/shell/version.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Reads the visible text by widget kind. Any other kind gives an empty string, which is what the
// rows without text expect.
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  return QString();
}

// One designed control: its object name, the text TextOf should read, the tooltip that is also its
// accessible description, and the value TagOf should return.
struct ControlRow {
  const char* name;
  const char* text;
  const char* hint;
  int tag;
};

// Every control the user sees, with its designed caption or initial text,
// hint and tag.
const ControlRow kControls[] = {
    {"lbProfileName", "プロファイル", "", 0},
    {"btnProfileOpen", "", "", 0},
    {"cbbProfileName", "", "", 0},
    {"lbConvertText", "変換対象テキストファイル", "", 0},
    {"cbbTxt1", "", "辞書データを選択してください", 1},
    {"cbbTxt4", "", "辞書データを選択してください", 4},
    {"cbbTxt7", "", "辞書データを選択してください", 7},
    {"edCbTxt1", "", "", 1},
    {"edCbTxt7", "", "", 7},
    {"lbScriptExe", "実行用スクリプトファイル(*.exe)", "", 0},
    {"pnglossmill", "glossmill", "", 0},
    {"edGlossmill", "glossmill.exe", "", 1},
    {"pnKanaflip", "kanaflip", "", 0},
    {"edKanaflip", "kanaflip001a.exe", "", 2},
    {"pnLinkweld", "linkweld", "", 0},
    {"edLinkWeld", "linkweld001.exe", "", 3},
    {"btnGlossmillSelect", "", "", 0},
    {"btnKanaflipSelect", "", "", 1},
    {"btnLinkweldSelect", "", "", 2},
    {"btnExec", "実行", "処理を実行します", 0},
    {"lbOutput", "出力ファイル名", "", 0},
    {"btnDefaultOutname", "標準", "", 0},
    {"btnExpl", "Expl.", "エクスプローラを起動します", 0},
    {"edOutput", "出力.txt", "", 0},
    {"btnOutnameSelect", "", "", 0},
    {"btnUrlIni", "URL.ini", "", 0},
    {"cbHeaderDat", "header.datをコピーする", "", 0},
    {"btnMakeBat", "生成", "", 1},
    {"btnExecDebug", "実行", "", 1},
    {"btnDebugClear", "クリア", "", 0},
    {"edExecDelay", "300", "", 0},
    {"lbMs", "ms", "", 0},
    {"memoBat", "", "", 0},
    {"Memo1", "", "", 0},
    {"btnDebug", "", "debug", 0},
    {"lbScriptHeading", "glossmillのスクリプト実行ファイル群", "", 0},
    {"btnOptSiiExeName", "", "", 0},
    {"lbSiiExeName", "SII辞書ツール", "", 0},
    {"edSiiExeName", "", "", 0},
    {"lbReloadScriptExe", "glossmillを初期状態の物に戻す", "", 0},
    {"btnReloadSCriptExe", "設定", "", 0},
    {"cbExtLink", "プロファイルの関連付けを有効にする", "", 0},
    {"cbNumFile", "ファイル名が数字２桁のものだけ表示する", "", 0},
    {"lbDefaultOutname", "標準の出力ファイル名", "", 0},
    {"edDefaultOutname", "出力.txt", "", 0},
    {"cbDelTemp", "一時ファイル($_*)をソフト終了時に消去する。", "", 0},
};

// Labels whose text is a value the program fills in.
const char* const kValueLabels[] = {
    "lbMeCabDir", "lbEbdumpDir", "lbSoftname", "lbVersion", "lbDate", "lbAuthor",
    "lbVerGmq", "lbVerKanaflip", "lbVerLinkweld", "lbVergmqDate", "lbVerkanaflipDate",
    "lbVerLinkweldDate",
};

// Gives an empty string when Qt has no accessible interface for the widget, so the non-empty
// checks below fail for such widgets.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

using MainWindowTest = WindowTest;

// The layout before any handler or setting has touched it.
TEST(MainFormLayoutTest, ControlsCarryTheirDesignedTextsHintsTagsAndAccessibleNames) {
  // Only BuildMainForm runs here, without TForm1, so no handler or setting has changed the design
  // yet.
  QMainWindow form;
  const MainFormControls c = BuildMainForm(&form);
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(row.text));
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.hint));
    EXPECT_EQ(widget->accessibleDescription(), QString::fromUtf8(row.hint));
    EXPECT_EQ(TagOf(widget), row.tag);
    EXPECT_FALSE(AccessibleName(widget).isEmpty());
    // Line edits are skipped, because their text is content rather than a caption. Removing '&'
    // strips the mnemonic marks before comparing.
    if (!QString::fromUtf8(row.text).isEmpty() && !qobject_cast<QLineEdit*>(widget)) {
      EXPECT_TRUE(AccessibleName(widget).remove('&').contains(QString::fromUtf8(row.text)));
    }
  }
  // Labels that show a value say what the value is about.
  for (const char* name : kValueLabels) {
    SCOPED_TRACE(name);
    auto* widget = form.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->accessibleDescription().isEmpty() && widget->text().isEmpty());
  }
  // Boxes and buttons of the same kind are told apart by their names.
  EXPECT_EQ(AccessibleName(c.cbbTxt[1]), "変換対象テキストファイル 2");
  EXPECT_NE(AccessibleName(c.edCbTxt[0]), AccessibleName(c.edCbTxt[1]));
  EXPECT_NE(AccessibleName(c.btnExec), AccessibleName(c.btnExecDebug));
  EXPECT_FALSE(AccessibleName(c.CbKanaflip).isEmpty());

  // The first row's list holds three names, 91.txt first and 05.txt third, and none of them is
  // selected.
  EXPECT_EQ(c.cbbTxt[0]->count(), 3);
  EXPECT_EQ(c.cbbTxt[0]->itemText(0), "91.txt");
  EXPECT_EQ(c.cbbTxt[0]->itemText(2), "05.txt");
  EXPECT_EQ(c.cbbTxt[0]->currentText(), "");
  EXPECT_TRUE(c.edCbTxt[0]->isReadOnly());
  // With the TabFocus bit cleared, Tab moves past the read-only box.
  EXPECT_EQ(c.edCbTxt[0]->focusPolicy() & Qt::TabFocus, 0);  // skipped by Tab
  EXPECT_TRUE(c.edGlossmill->isReadOnly());
  EXPECT_TRUE(c.CbKanaflip->isChecked());
  EXPECT_TRUE(c.cbExtLink->isChecked());
  EXPECT_TRUE(c.cbNumFile->isChecked());
  EXPECT_FALSE(c.cbDelTemp->isChecked());
  EXPECT_FALSE(c.cbHeaderDat->isChecked());
  EXPECT_EQ(form.font().pixelSize(), 12);
  EXPECT_EQ(form.windowTitle(), "glossmill支援ソフト");
}

TEST_F(MainWindowTest, CreatingTheWindowFillsTheHintsFromTheSettings) {
  Start();
  EXPECT_EQ(c().btnDefaultOutname->toolTip(), "出力.txt");
  // The button's tooltip follows the default name as it is typed, not only when the window starts.
  c().edDefaultOutname->setText("標準.txt");
  EXPECT_EQ(c().btnDefaultOutname->toolTip(), "標準.txt");
  // The script slots hold no executable: the boxes show the empty paths.
  for (QLineEdit* slot : form().ScriptEdits) EXPECT_EQ(slot->toolTip(), "");
}

TEST_F(MainWindowTest, MenusAsDesigned) {
  Start();
  struct MenuRow {
    const char* name;
    const char* text;
    bool visible;
  };
  const MenuRow rows[] = {
      {"N1", "プロファイル選択", true},
      {"mnEnd", "終了(&X)", true},
      {"N2", "４行表示(&4)", false},
      {"N3", "７行表示(&7)", false},
      {"mnDebug", "デバッグ(&D)", false},
      {"mnEBDump", "EBDump(&E)   ", true},
      {"mnSii", "SIIツール(&S)  ", true},
      // The link captions come from url.ini, whose defaults replace the
      // captions of the design at every start.
      {"mnDownload", "ダウンロード（Web)(&D)", true},
      {"mnWiki", "SII辞書クリまとめwiki(&W)", true},
      {"mnGlossmill", "Glossmill Author's Home Page(&S)", true},
      {"mn2ch", "2ch（Web)(&2)", true},
      {"mnSiiHome", "SIIホーム(&I)", true},
      // No help files in the program folder: both help items are hidden.
      {"mnHelpPDF", "ヘルプ　PDF (&H)", false},
      {"mnHelpHtml", "ヘルプ HTML (&M)", false},
  };
  for (const MenuRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto* action = form().findChild<QAction*>(QString::fromLatin1(row.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
    EXPECT_EQ(action->isVisible(), row.visible);
  }
  QStringList bar;
  // Hidden menus are kept in the list with a marker, so the test checks both the order and which
  // menus show.
  for (QAction* action : form().menuBar()->actions()) {
    bar << action->text() + (action->isVisible() ? "" : " (hidden)");
  }
  EXPECT_EQ(bar, QStringList({"ファイル(&F)", "オプション(&O) (hidden)", "EBDump(&E)   ",
                              "SIIツール(&S)  ", "ヘルプ(&H)"}));
  QStringList help;
  for (QAction* action : c().mnHelp->actions()) {
    // Separators are written as "-" so that they take their place in the expected order.
    help << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  }
  EXPECT_EQ(help, QStringList({"mnHelpPDF", "mnHelpHtml", "-", "mnDownload", "mnWiki",
                               "mnGlossmill", "mn2ch", "-", "mnSiiHome"}));
}

TEST_F(MainWindowTest, HelpItemsShowWhenTheirFilesExist) {
  // Only the HTML help file exists, so only that item shows and its path is kept.
  WriteFile(ExeDir() + "/help/html/help.html", "<html></html>");
  Start();
  EXPECT_FALSE(c().mnHelpPDF->isVisible());
  EXPECT_TRUE(c().mnHelpHtml->isVisible());
  EXPECT_EQ(form().HelpHtmlPath, ExeDir() + "/help/html/help.html");
}

TEST_F(MainWindowTest, TabsCaptionAndTheDebugTab) {
  StartInfo start;
  start.exeDir = ExeDir();
  start.exePath = ExeDir() + "/wgmq";
  start.version = ParseVersion("0.8.1.92");
  // This window is never shown, so its caption has no version yet.
  TForm1 hidden(start);
  EXPECT_EQ(hidden.windowTitle(), "glossmill支援ソフト");  // until it is shown
  hidden.close();

  Start();
  // Once shown, the caption gets two spaces, "Ver." and the version given to the window.
  EXPECT_EQ(form().windowTitle(), "glossmill支援ソフト  Ver.0.8.1.92");
  QTabWidget* tabs = c().pgcMain;
  ASSERT_EQ(tabs->count(), 4);
  QStringList captions;
  for (int i = 0; i < 4; ++i) captions << tabs->tabText(i);
  EXPECT_EQ(captions, QStringList({"メイン", "デバッグ", "バージョン", "オプション"}));
  const int debug = tabs->indexOf(c().tbsDebug);
  EXPECT_EQ(debug, 1);
  EXPECT_FALSE(tabs->isTabVisible(debug));
  c().btnDebug->click();
  EXPECT_TRUE(tabs->isTabVisible(debug));
  c().btnDebug->click();
  EXPECT_FALSE(tabs->isTabVisible(debug));
}

TEST_F(MainWindowTest, DebugLogNumbersEntriesAndClearEmptiesOnlyTheBatchText) {
  Start();
  // The log count goes on from the entries made at start-up, so the expected separators are
  // counted from "before".
  c().Memo1->clear();
  const int before = form().LogCount;
  form().AddDebugLog("first");
  form().AddDebugLog("二番目");
  const QString expected = DebugLogSeparator(before + 1) + "\nfirst\n" +
                           DebugLogSeparator(before + 2) + "\n二番目";
  EXPECT_EQ(c().Memo1->toPlainText(), expected);
  EXPECT_EQ(DebugLogSeparator(12), "-------12-----------");
  c().memoBat->setPlainText("@echo off");
  c().btnDebugClear->click();
  EXPECT_EQ(c().memoBat->toPlainText(), "");
  EXPECT_EQ(c().Memo1->toPlainText(), expected);
}

TEST_F(MainWindowTest, FirstStartShowsEveryDefault) {
  Start();
  EXPECT_TRUE(form().FirstRun);
  EXPECT_EQ(c().cbbProfileName->currentText(), "");
  EXPECT_EQ(c().cbbProfileName->count(), 0);
  EXPECT_FALSE(c().cbHeaderDat->isChecked());
  EXPECT_EQ(c().edExecDelay->text(), "300");
  EXPECT_TRUE(c().cbExtLink->isChecked());
  EXPECT_TRUE(c().cbNumFile->isChecked());
  EXPECT_EQ(c().edDefaultOutname->text(), "出力.txt");
  EXPECT_EQ(c().edOutput->text(), "出力.txt");
  EXPECT_FALSE(c().cbDelTemp->isChecked());
  EXPECT_EQ(c().edSiiExeName->text(), "");
  EXPECT_EQ(form().DataFolder, ExeDir());
  EXPECT_EQ(QDir::currentPath(), ExeDir());
  // The size of a first start, when pos.ini has no saved position yet.
  EXPECT_EQ(form().size(), QSize(432, 556));
  EXPECT_EQ(form().MeCabKey, "MeCab_is1");
  EXPECT_EQ(form().EBDumpKey, "EBDump");
}

TEST_F(MainWindowTest, ClosingWithAnEmptyProfileBoxSavesSettingsButNoProfile) {
  Start();
  Close();
  // Closing writes both settings files. No profile.gmq is written because the profile box is
  // empty.
  EXPECT_TRUE(QFile::exists(ExeDir() + "/wgmq.ini"));
  EXPECT_TRUE(QFile::exists(ExeDir() + "/pos.ini"));
  EXPECT_FALSE(QFile::exists(ExeDir() + "/profile.gmq"));
}

// The second start is the real program, started as a process of its own
// with the test's runtime folder, while this process holds the lock and
// runs the window.
class ForwardingTest : public WindowTest {
 protected:
  QProcess* StartSecond(const QStringList& arguments) {
    // The caller owns the returned process. The offscreen platform lets the second start run
    // without a display.
    auto* second = new QProcess;
    second->setProgram(QStringLiteral(WGMQ_EXE));
    second->setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second->setProcessEnvironment(env);
    second->start();
    return second;
  }
  // Lets the window answer while the second start runs, until it ends.
  int WaitForExit(QProcess* second) {
    // qWaitFor keeps the event loop running, so the window in this process can answer the second
    // start. After 20 s the wait gives up and the exit code is read anyway.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->state() == QProcess::NotRunning; }, 20000));
    return second->exitCode();
  }
};

TEST_F(ForwardingTest, SecondStartHandsItsFirstArgumentToTheRunningWindow) {
  InstanceLock lock;
  // This process holds the instance lock, so the second start finds it taken and forwards its
  // argument instead of opening a window.
  ASSERT_TRUE(lock.TryAcquire());
  StartInfo start;
  start.exeDir = ExeDir();
  start.exePath = ExeDir() + "/wgmq";
  start.version = ReadVersionInfo();  // the second start's own version
  start.listenForForwarding = true;
  TForm1 running(start);
  running.show();
  // The window is minimized so the test can see the forward bring it back.
  running.showMinimized();

  const QString path = Scratch() + "/辞書 データ/profile.gmq";
  std::unique_ptr<QProcess> second(StartSecond({path, "/ignored/second"}));
  EXPECT_EQ(WaitForExit(second.get()), 0);
  // The handler ran before the second start ended.
  const QStringList log = running.controls().Memo1->toPlainText().split('\n');
  ASSERT_GE(log.size(), 4);
  // Two log entries follow the separators: the path with "---mesg", then the path with
  // "-DropAnalyze". Only the first argument reaches the window.
  EXPECT_EQ(log[log.size() - 3], path + "---mesg");
  EXPECT_EQ(log.back(), path + "-DropAnalyze");
  EXPECT_FALSE(running.controls().Memo1->toPlainText().contains("/ignored/second"));
  EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
  EXPECT_FALSE(running.isMinimized());

  // Without an argument only the window comes back; nothing is logged.
  running.showMinimized();
  const int logCount = running.LogCount;
  second.reset(StartSecond({}));
  EXPECT_EQ(WaitForExit(second.get()), 0);
  // An unchanged LogCount shows that nothing was logged.
  EXPECT_EQ(running.LogCount, logCount);
  EXPECT_FALSE(running.isMinimized());
  running.close();
}

TEST_F(ForwardingTest, SecondStartWithNoWindowToFindEndsSilently) {
  // The lock is held but nobody listens: a window not shown yet.
  InstanceLock lock;
  // No TForm1 is listening, so the forward finds no server. The second start must still exit with
  // 0 and print nothing.
  ASSERT_TRUE(lock.TryAcquire());
  std::unique_ptr<QProcess> second(StartSecond({"/some/path"}));
  EXPECT_EQ(WaitForExit(second.get()), 0);
  EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
  EXPECT_TRUE(second->readAllStandardError().isEmpty());
}

}  // namespace
}  // namespace wgmq::test

namespace wgmq::test {
namespace {

TEST(TranslationsTest, QtsOwnButtonsSpeakJapanese) {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes);
  // Qt's standard buttons must come out in Japanese. The '&' mnemonic marks are removed before the
  // OK text is compared.
  EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove('&'), "OK");
  // Only the start of the text is compared, so anything Qt adds after the word still passes.
  EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith("キャンセル"))
      << box.button(QMessageBox::Cancel)->text().toStdString();
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith("はい"))
      << box.button(QMessageBox::Yes)->text().toStdString();
}

}  // namespace
}  // namespace wgmq::test
