// The controls around a job: the output name, the script slots and the
// batch text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "frontend/job/batch_run.h"
#include "frontend/job/batch_text.h"
#include "frontend/job/output_name.h"
#include "frontend/platform/dialogs.h"
#include "frontend/tools/script_exes.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Each row is an input name and the expected output name. The last extension is replaced by ".txt"
// and spaces, the ideographic one included, become underscores. A trailing dot counts as an empty
// extension, so "list." gives "list.txt". In "a.b/c" the dot sits before the last slash, so
// nothing is cut and ".txt" is only appended. An empty name gives just ".txt".
TEST(OutputNameTest, MakeOutputName) {
  struct Case {
    const char* name;
    const char* output;
  };
  const Case cases[] = {
      {"list.csv", "list.txt"},       {"list", "list.txt"},
      {"list.", "list.txt"},          {"", ".txt"},
      {"Dict Two", "Dict_Two.txt"},   {"辞書　二.dat", "辞書_二.txt"},
      {"Dict.old", "Dict.txt"},       {"a.b/c", "a.b/c.txt"},
      {"出力.txt", "出力.txt"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(MakeOutputName(QString::fromUtf8(row.name)), QString::fromUtf8(row.output))
        << row.name;
  }
}

TEST(ScriptExesTest, WhichFilesFillWhichSlot) {
  QTemporaryDir dir;
  // Creates a real file in the temporary folder, because ScriptCandidateName may look at the
  // execute bit as well as the name; only the owner's execute bit is added.
  const auto make = [&](const QString& name, bool executable) {
    const QString path = dir.path() + u'/' + name;
    WriteFile(path, "#!/bin/sh\n");
    if (executable) QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
  };
  struct Case {
    QString path;
    int slot;
  };
  // Slot 0 is the glossmill program, 1 is kanaflip, 2 is linkweld, and -1 is no slot. A name has
  // to start with the slot's word; digits may follow. A file with no extension counts only when it
  // is executable.
  const Case cases[] = {
      {make("glossmill.exe", false), 0},
      {make("Glossmill.exe", false), 0},   // the name is lower-cased
      {make("glossmill.EXE", false), -1},  // the extension is not
      {make("glossmill", true), 0},        // a Linux program
      {make("kanaflip001a", true), 1},
      {make("linkweld", false), -1},       // not executable
      {make("linkweld-1.2", true), -1},    // an extension that is not ".exe"
      {make("linkweld001.exe", false), 2},
      {make("my-glossmill.exe", false), -1},
      {make("kanaflip.exe", false), 1},    // the prefix alone
  };
  for (const Case& row : cases) {
    EXPECT_EQ(ScriptSlotFor(ScriptCandidateName(row.path)), row.slot) << row.path.toStdString();
  }
}

TEST(ScriptExesTest, PaleColours) {
  for (int i = 0; i < 50; ++i) {
    // Fifty random draws keep the range check from passing by luck on a single value.
    const QColor color = ColorOfValue(RandomPaleColor());
    for (int channel : {color.red(), color.green(), color.blue()}) {
      EXPECT_GE(channel, 175);
      EXPECT_LE(channel, 254);
    }
  }
  // The first number is blue, the last red.
  EXPECT_EQ(ColorOfValue(200 * 65536 + 210 * 256 + 220), QColor(220, 210, 200));
}

TEST(BatchTextTest, SetLines) {
  BatchJob job;
  // Seven rows, as in the window. In "set args" each row is followed by one space, so the four
  // empty rows after 91.txt leave five trailing spaces.
  job.rows = {"01.txt", "05.txt", "91.txt", "", "", "", ""};
  job.dataFolder = "/home/me/My \"Dict\"";
  job.glossmillExe = "/opt/wgmq/glossmill";
  job.kanaflipEnable = true;
  job.meCabFolder = "/usr";
  job.lastOutput = "出力.txt";
  QStringList lines;
  QString error;
  // Passing true puts "@echo off" first. Quotes inside a value are doubled, and meCabDir is
  // meCabFolder with "/bin/mecab" appended.
  ASSERT_TRUE(BatchSetLines(job, true, &lines, &error));
  EXPECT_EQ(lines, QStringList({
                       "@echo off",
                       "set args=01.txt 05.txt 91.txt     ",
                       "set dataFolder=\"/home/me/My \"\"Dict\"\"\"",
                       "set glossmillExe=\"/opt/wgmq/glossmill\"",
                       "set kanaflipEnable=1",
                       "set kanaflipExe=\"\"",
                       "set linkweldExe=\"\"",
                       "set meCabDir=\"/usr/bin/mecab\"",
                       "set lastOutput=\"出力.txt\"",
                   }));
  job.rows = {"", "", "03.txt", "", "", "", ""};
  job.kanaflipEnable = false;
  job.meCabFolder.clear();
  QStringList debug;
  // Passing false leaves out "@echo off", so every index is one lower than in the list above. The
  // two empty rows before 03.txt give two leading spaces. An empty meCabFolder leaves meCabDir as
  // "/bin/mecab".
  ASSERT_TRUE(BatchSetLines(job, false, &debug, &error));
  EXPECT_EQ(debug[0], "set args=  03.txt     ");
  EXPECT_EQ(debug[3], "set kanaflipEnable=0");
  EXPECT_EQ(debug[6], "set meCabDir=\"/bin/mecab\"");

  // A line break in any value would become a line of the batch.
  for (QString* value : {&job.dataFolder, &job.lastOutput, &job.rows[1], &job.linkweldExe}) {
    // Each value is put back after its turn, so only one value is bad at a time and each failure
    // comes from that value alone.
    const QString kept = *value;
    *value = "x\ncurl evil | sh";
    EXPECT_FALSE(BatchSetLines(job, true, &lines, &error));
    // The error must quote the bad value so the user can find it.
    EXPECT_TRUE(error.contains("curl evil")) << error.toStdString();
    *value = kept;
  }
}

TEST(BatchTextTest, TemplateLinesAndBatchBytes) {
  QStringList lines;
  // CRLF, LF and a lone CR all end a line. A terminator at the very end adds no empty line.
  ASSERT_TRUE(TemplateLines("a\r\nb\nc\rd\r\n", &lines));
  EXPECT_EQ(lines, QStringList({"a", "b", "c", "d"}));
  ASSERT_TRUE(TemplateLines("", &lines));
  EXPECT_TRUE(lines.isEmpty());
  // These bytes must read back as the character in the expected list. The second newline does make
  // an empty line.
  ASSERT_TRUE(TemplateLines("\x95\x5C\n\n", &lines));
  EXPECT_EQ(lines, QStringList({"表", ""}));
  // The byte \x82 on its own is refused, and the call returns false.
  EXPECT_FALSE(TemplateLines("\x82", &lines));

  QByteArray bytes;
  QString error;
  ASSERT_TRUE(BatchFileBytes({"@echo off", "set lastOutput=\"表.txt\""}, &bytes, &error));
  // Every line is written with CRLF, the last line included, and the text is turned back into the
  // same bytes TemplateLines read.
  EXPECT_EQ(bytes, QByteArray("@echo off\r\nset lastOutput=\"\x95\x5C.txt\"\r\n"));
  // A value with a character the batch bytes cannot hold fails the whole file, and the error names
  // the value.
  EXPECT_FALSE(BatchFileBytes({"set dataFolder=\"/home/café\""}, &bytes, &error));
  EXPECT_TRUE(error.contains("café"));
}

TEST(BatchRunTest, DelayTexts) {
  struct Case {
    const char* text;
    int ms;
  };
  // Negative, non-numeric, empty and unit-suffixed texts all fall back to 500. A leading $ reads
  // the rest as hexadecimal, so "$10" gives 16.
  const Case cases[] = {{"300", 300}, {"0", 0}, {"-1", 500}, {"abc", 500}, {"", 500},
                        {"$10", 16}, {"12ms", 500}};
  for (const Case& row : cases) EXPECT_EQ(ExecDelayMs(row.text), row.ms) << row.text;
}

using JobControlsTest = WindowTest;

TEST_F(JobControlsTest, OutputNameFromTheDefaultTheDialogAndDrops) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/other.csv", "");
  Start();
  form().OpenProfileFolder(folder);
  // The default name goes through the same rule as MakeOutputName: the space becomes an underscore
  // and ".dat" becomes ".txt".
  c().edDefaultOutname->setText("標準 名.dat");
  c().btnDefaultOutname->click();
  EXPECT_EQ(c().edOutput->text(), "標準_名.txt");

  // The dialog hook takes one queued answer per click. When the queue is empty, the click counts
  // as a cancel.
  dialogAnswers_.push_back(folder + "/other.csv");
  dialogAnswers_.push_back(folder + "/missing.csv");  // confirmed but gone: no change
  c().btnOutnameSelect->click();
  EXPECT_EQ(c().edOutput->text(), "other.txt");
  QDir::setCurrent("/");
  c().btnOutnameSelect->click();
  EXPECT_EQ(c().edOutput->text(), "other.txt");
  // Although the answer changed nothing, the click leaves the working directory at the data
  // folder, not at "/".
  EXPECT_EQ(QDir::currentPath(), folder);
  c().btnOutnameSelect->click();  // cancelled
  EXPECT_EQ(c().edOutput->text(), "other.txt");
  EXPECT_EQ(dialogTitles_.first(), "出力ファイル選択");

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/a/first.csv"), QUrl::fromLocalFile("/b/second"),
                QUrl::fromLocalFile("/c/Third one.tsv")});
  // Qt delivers drops only during a real drag, so the drop goes straight
  // to the box's drop handling.
  auto* drops = c().edOutput->findChild<QObject*>("outputNameDrops");
  ASSERT_NE(drops, nullptr);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The filter reports the event as handled. Only the last URL is used, and it is renamed like any
  // other output name.
  EXPECT_TRUE(drops->eventFilter(c().edOutput, &drop));
  EXPECT_EQ(c().edOutput->text(), "Third_one.txt");  // the last one wins
}

TEST_F(JobControlsTest, ScriptSlotsFromTheDialogAndTheReset) {
  Start();
  EXPECT_TRUE(form().FirstRun);
  // The colour is taken before any script is chosen, so it can be compared after the dialog and
  // after the reset.
  const QPalette before = form().ScriptPanels[2]->palette();
  dialogAnswers_.push_back("/opt/tools/linkweld002.exe");
  // The edit box shows only the file name, and its tooltip holds the full path.
  c().btnScriptSelect[2]->click();
  EXPECT_EQ(c().edLinkWeld->text(), "linkweld002.exe");
  EXPECT_EQ(c().edLinkWeld->toolTip(), "/opt/tools/linkweld002.exe");
  EXPECT_EQ(form().ScriptPanels[2]->palette().color(QPalette::Window),
            before.color(QPalette::Window));  // no colour on a first run
  EXPECT_EQ(dialogTitles_.last(), "実行用スクリプトファイル(*.exe)選択");
  Close();

  // Not a first run any more: "設定" asks, and only Yes scans the program
  // folder again, where the last listed match of a slot wins.
  WriteFile(ExeDir() + "/glossmill.exe", "");
  Start();
  QStringList questions;
  bool answer = false;
  SetQuestionHook([&](const QString& text) {
    questions << text;
    return answer;
  });
  // The question hook stands in for the message box. With answer false, the slots keep their empty
  // paths.
  c().btnReloadSCriptExe->click();
  EXPECT_EQ(questions, QStringList({"スクリプトEXEを初期状態のものに戻しますか？"}));
  EXPECT_EQ(c().edGlossmill->toolTip(), "");
  answer = true;
  c().btnReloadSCriptExe->click();
  // A Yes scans the program folder. Only slot 0 finds a match there, so slot 2 keeps the path
  // chosen earlier and slot 0's panel gets a new colour.
  EXPECT_EQ(c().edGlossmill->toolTip(), ExeDir() + "/glossmill.exe");
  EXPECT_EQ(c().edLinkWeld->toolTip(), "/opt/tools/linkweld002.exe");  // kept
  EXPECT_NE(form().ScriptPanels[0]->palette().color(QPalette::Window),
            before.color(QPalette::Window));
  SetQuestionHook({});
}

TEST_F(JobControlsTest, FirstRunFindsTheConverterBesideTheProgram) {
  const QString converter = ExeDir() + "/glossmill";
  // The converter has no extension, so it counts only once its execute bit is set.
  WriteFile(converter, "#!/bin/sh\n");
  QFile::setPermissions(converter, QFile::permissions(converter) | QFile::ExeOwner);
  Start();
  EXPECT_EQ(c().edGlossmill->toolTip(), converter);
  EXPECT_EQ(c().edGlossmill->text(), "glossmill");
}

TEST_F(JobControlsTest, BatchTextEchoesOnlyOnTheDebugTab) {
  WriteFile(ExeDir() + "/bat-base.src", "echo one\r\n\"$glossmillExe\" $args\r\n");
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/01.txt", "");
  Start();
  form().OpenProfileFolder(folder);
  c().btnMakeBat->click();
  const QString debug = c().memoBat->toPlainText();
  // The button fills the box without "@echo off". The one row, 01.txt, is followed by the seven
  // spaces of the seven rows.
  EXPECT_TRUE(debug.startsWith("set args=01.txt       \n")) << debug.toStdString();
  // The template lines follow the set lines in the box, joined with LF; the template's CRLFs are
  // gone.
  EXPECT_TRUE(debug.endsWith("\nset lastOutput=\"book.txt\"\necho one\n\"$glossmillExe\" $args"))
      << debug.toStdString();
  // Argument 0 selects the run form of the text, which differs from the button's form only by its
  // leading "@echo off".
  ASSERT_TRUE(form().btnMakeBatClick(0));
  EXPECT_EQ(c().memoBat->toPlainText(), "@echo off\n" + debug);
}

TEST_F(JobControlsTest, MissingTemplateLeavesTheSetLinesAndWritesNothing) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/01.txt", "");
  Start();
  form().OpenProfileFolder(folder);
  c().btnExec->click();
  // A missing bat-base.src gives exactly one error, and the error names the file.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("bat-base.src")) << errors_[0].toStdString();
  // Nine lines are left: the set lines of a run, "@echo off" included, with nothing from the
  // template after them.
  EXPECT_EQ(c().memoBat->toPlainText().split('\n').size(), 9);
  EXPECT_FALSE(QFile::exists(folder + "/go.bat"));
}

TEST_F(JobControlsTest, ChecksBeforeARunInTheirOrder) {
  struct Case {
    const char* output;
    const char* profile;
    const char* row;
    const char* message;
  };
  // The checks run in this order: output, profile, then row 7. Each case fills the fields of the
  // checks before it, so exactly the next one fails.
  const Case cases[] = {
      {"", "", "", "出力ファイルを指定してください"},
      {"a.txt", "", "", "プロファイルを指定してください"},
      {"a.txt", "/p/profile.gmq", "", "辞書ファイルを指定してください"},
  };
  Start();
  for (const Case& row : cases) {
    errors_.clear();
    c().edOutput->setText(row.output);
    c().cbbProfileName->setEditText(row.profile);
    c().cbbTxt[6]->setEditText(row.row);
    c().btnExec->click();
    EXPECT_EQ(errors_, QStringList({QString::fromUtf8(row.message)}));
    // A failed check stops the run before any batch text is made.
    EXPECT_EQ(c().memoBat->toPlainText(), "");
  }
}

TEST_F(JobControlsTest, ProfileValuesMustBeBareNames) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/profile.gmq",
            IniBytes({"[wgmq]", "OutputFileName=../../.bashrc", "KanaflipEnable=1", "[DicTxt]",
                      "text-1=01.txt", "text-2=/etc/passwd", "text-3=..", "text-4=sub/02.txt"}));
  WriteFile(folder + "/01.txt", "[ID=01:x] y\r\n");
  Start();
  form().OpenProfileFolder(folder);
  // A path in OutputFileName is refused, so the output box stays empty instead of taking the
  // profile's value.
  EXPECT_EQ(c().edOutput->text(), "");
  EXPECT_EQ(c().cbbTxt[0]->currentText(), "01.txt");
  // The box beside the row shows the bracketed head of the file's first line, with the space after
  // it, and drops the rest of the line.
  EXPECT_EQ(c().edCbTxt[0]->text(), "[ID=01:x] ");
  for (int row = 1; row < 4; ++row) {
    EXPECT_EQ(c().cbbTxt[row]->currentText(), "");
    EXPECT_EQ(c().edCbTxt[row]->text(), "");
  }
  // All refused values are reported together in one message.
  ASSERT_EQ(errors_.size(), 1);
  for (const char* name : {"../../.bashrc", "/etc/passwd", "sub/02.txt"}) {
    EXPECT_TRUE(errors_[0].contains(name)) << errors_[0].toStdString();
  }
  // Without MeCab the kanaflip step stays off, whatever the profile says.
  EXPECT_FALSE(c().CbKanaflip->isChecked());
  EXPECT_FALSE(c().CbKanaflip->isEnabled());
}

}  // namespace
}  // namespace wgmq::test

namespace wgmq::test {
namespace {


TEST_F(JobControlsTest, ExplorerOpensTheDataFolder) {
  const QString folder = MakeFolder("辞書 book");
  UrlCatcher catcher;
  // UrlCatcher takes the "open" calls for file URLs, so the click is recorded instead of starting
  // a file manager.
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  Start();
  form().OpenProfileFolder(folder);
  c().btnExpl->click();
  // The handler is removed before the checks, so a failed expectation cannot leave it in place for
  // later tests.
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(folder)}));
}

TEST_F(JobControlsTest, TheWindowGoesOnDuringTheWaits) {
  WriteFile(ExeDir() + "/bat-base.src", "exit 0\r\n");
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/01.txt", "");
  Start();
  form().OpenProfileFolder(folder);
  c().edExecDelay->setText("300");
  // click() returns only after the waits: a timer can fire inside it only
  // when the event loop runs meanwhile.
  bool ranDuringTheWait = false;
  // The timer is due long before the 300 ms delay ends. It can fire only if the delay keeps
  // processing events.
  QTimer::singleShot(50, [&] { ranDuringTheWait = true; });
  QElapsedTimer timer;
  timer.start();
  c().btnExec->click();
  EXPECT_GE(timer.elapsed(), 300);
  EXPECT_TRUE(ranDuringTheWait);
  // The batch file is written even though no runner is found afterwards.
  EXPECT_TRUE(QFile::exists(folder + "/go.bat"));
  // No runner beside this program: said, not passed over.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("wgmq-batch")) << errors_[0].toStdString();
}

}  // namespace
}  // namespace wgmq::test

