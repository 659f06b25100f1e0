// Profiles: opening data folders from the box, the dialog and by typing,
// saving the folder being left, loading the new one, and the history.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Builds the expected lines of a profile: the [wgmq] keys, seven text-N rows filled from dumps in
// order, then a fixed [OtherApp] section. Rows past the end of dumps are written as empty values.
// For example, {"05.txt"} gives text-1=05.txt, and text-2 through text-7 are empty.
QStringList ProfileLines(const QString& output, bool kanaflip, const QStringList& dumps) {
  QStringList lines = {"[wgmq]", "version=0.8.1.92", "OutputFileName=" + output,
                       QStringLiteral("KanaflipEnable=") + (kanaflip ? "1" : "0"), "[DicTxt]"};
  for (int row = 1; row <= 7; ++row) {
    lines << QStringLiteral("text-%1=%2").arg(row).arg(row <= dumps.size() ? dumps[row - 1] : "");
  }
  lines << "[OtherApp]" << "MeCab_is1=MeCab_is1" << "EBDump=EBDump";
  return lines;
}

// Collects every entry of the box's list in order, which is the profile history.
QStringList History(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Types text into the profile box as a person does, key by key.
void Type(QComboBox* box, const QString& text) {
  // Focus goes to the edit first so the key events reach it; each key changes the text, so a typed
  // path is reached one folder at a time.
  box->lineEdit()->setFocus();
  QTest::keyClicks(box->lineEdit(), text);
}

using ProfilesTest = WindowTest;

TEST_F(ProfilesTest, OpeningBWhileAIsOpenSavesAFirst) {
  const QString a = MakeFolder("A");
  const QString b = MakeFolder("B");
  WriteFile(b + "/profile.gmq", IniBytes(ProfileLines("b.txt", false, {"91.txt", "01.txt"})));
  WriteFile(b + "/91.txt", "[ID=91:Word index] rest\r\n");
  Start();
  form().OpenProfileFolder(a);
  // A folder without a profile opens with defaults; its file is only written once the folder is
  // left.
  EXPECT_FALSE(QFile::exists(a + "/profile.gmq"));  // opening writes nothing
  c().edOutput->setText("a.txt");
  c().cbbTxt[0]->setEditText("05.txt");
  // Leaving A writes the values shown at that moment, so A's file holds "a.txt" and "05.txt"
  // before B's values are loaded over them.
  form().OpenProfileFolder(b);
  EXPECT_EQ(FileBytes(a + "/profile.gmq"), IniBytes(ProfileLines("a.txt", false, {"05.txt"})));
  EXPECT_EQ(form().DataFolder, b);
  // Opening a folder also makes it the process's current folder.
  EXPECT_EQ(QDir::currentPath(), b);
  EXPECT_TRUE(form().ProfileExists);
  EXPECT_EQ(c().edOutput->text(), "b.txt");
  EXPECT_EQ(c().cbbTxt[0]->currentText(), "91.txt");
  EXPECT_EQ(c().cbbTxt[1]->currentText(), "01.txt");
  EXPECT_EQ(c().cbbTxt[2]->currentText(), "");
  EXPECT_EQ(c().edCbTxt[0]->text(), "[ID=91:Word ");  // first word of its first line
  EXPECT_EQ(c().edCbTxt[1]->text(), "");              // no such file
  EXPECT_EQ(c().cbbProfileName->currentText(), b + "/profile.gmq");
  // Both profiles enter the history, in the order they were opened.
  EXPECT_EQ(History(c().cbbProfileName), QStringList({a + "/profile.gmq", b + "/profile.gmq"}));
  // The log names the folder, then the seven names read with "xx".
  const QStringList log = LogEntries();
  // lastIndexOf picks the entries written when B was opened, not an earlier mention of it.
  const qsizetype at = log.lastIndexOf(b);
  ASSERT_GE(at, 0);
  // Keys present but empty read as empty, not as the default "xx".
  EXPECT_EQ(log.mid(at, 8), QStringList({b, "91.txt", "01.txt", "", "", "", "", ""}));
}

// With no profile, the output name is the folder name plus ".txt", with spaces (the ideographic
// space too) turned into underscores and the part from a dot onward dropped, as "Dict.old" gives
// "Dict.txt".
TEST_F(ProfilesTest, FolderWithoutProfileIsNamedAfterItselfAndWrittenOnlyWhenLeft) {
  struct Case {
    const char* folder;
    const char* output;
  };
  const Case cases[] = {
      {"Dict Two", "Dict_Two.txt"},
      {"Dict.old", "Dict.txt"},
      {"EPWING", "EPWING.txt"},
      {"辞書　全", "辞書_全.txt"},
  };
  Start();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.folder);
    const QString folder = MakeFolder(QString::fromUtf8(row.folder));
    form().OpenProfileFolder(folder);
    EXPECT_FALSE(form().ProfileExists);
    EXPECT_EQ(c().edOutput->text(), QString::fromUtf8(row.output));
    EXPECT_FALSE(QFile::exists(folder + "/profile.gmq"));
  }
  Close();
  // "Dict Two" was written when the next folder opened; the last folder is written by the close.
  EXPECT_TRUE(QFile::exists(Scratch() + "/Dict Two/profile.gmq"));
  // The written file holds the derived output name and all seven rows empty.
  EXPECT_EQ(FileBytes(Scratch() + "/辞書　全/profile.gmq"),
            IniBytes(ProfileLines("辞書_全.txt", false, {})));
}

TEST_F(ProfilesTest, PickingTheOpenProfileChangesAndSavesNothing) {
  const QString a = MakeFolder("A");
  Start();
  form().OpenProfileFolder(a);
  c().edOutput->setText("changed.txt");
  const int logCount = form().LogCount;
  c().cbbProfileName->setEditText(a + "/profile.gmq");
  // The handler is called directly as the box's change event; the profile named is already open,
  // so nothing is saved, reloaded or logged, and the unsaved edit stays.
  form().cbbProfileNameChange();
  EXPECT_FALSE(QFile::exists(a + "/profile.gmq"));
  EXPECT_EQ(form().LogCount, logCount);
  EXPECT_EQ(c().edOutput->text(), "changed.txt");
}

TEST_F(ProfilesTest, PickingAHistoryEntryOpensItsFolder) {
  const QString a = MakeFolder("A");
  const QString b = MakeFolder("B");
  Start();
  form().OpenProfileFolder(a);
  form().OpenProfileFolder(b);
  // Index 0 is A, the first opened; emitting textActivated acts as a person picking it from the
  // list.
  c().cbbProfileName->setCurrentIndex(0);
  emit c().cbbProfileName->textActivated(c().cbbProfileName->itemText(0));
  EXPECT_EQ(form().DataFolder, a);
  // Leaving B saved its profile, as any switch does.
  EXPECT_TRUE(QFile::exists(b + "/profile.gmq"));
}

TEST_F(ProfilesTest, UnwritableFolderShowsTheErrorAndDoesNotSwitch) {
  // /proc cannot be written even by root, as the tests run in CI.
  const QString b = MakeFolder("B");
  Start();
  form().OpenProfileFolder("/proc");
  // Opening /proc needs no write, so it succeeds; only leaving it does.
  ASSERT_EQ(form().DataFolder, "/proc");
  form().OpenProfileFolder(b);
  // The failed save of the folder being left is reported once, naming its profile file. The switch
  // is then abandoned, so the data folder, the current folder and B's file stay as they were.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("/proc/profile.gmq")) << errors_[0].toStdString();
  EXPECT_EQ(form().DataFolder, "/proc");
  EXPECT_EQ(QDir::currentPath(), "/proc");
  EXPECT_FALSE(QFile::exists(b + "/profile.gmq"));
}

TEST_F(ProfilesTest, TypingAPathLeavesNoProfilesOnTheWay) {
  const QString deep = MakeFolder("x/y/z");
  WriteFile(deep + "/profile.gmq", IniBytes(ProfileLines("deep.txt", false, {"00.txt"})));
  Start();
  // Typing key by key moves the folder part through Scratch(), x and x/y before it reaches the
  // deep folder.
  Type(c().cbbProfileName, deep + "/profile.gmq");
  EXPECT_EQ(form().DataFolder, deep);
  EXPECT_EQ(c().edOutput->text(), "deep.txt");
  EXPECT_EQ(c().cbbProfileName->currentText(), deep + "/profile.gmq");
  // Every folder on the way was opened, and none of them kept anything.
  const QStringList log = LogEntries();
  EXPECT_TRUE(log.contains(Scratch() + "/x"));
  EXPECT_TRUE(log.contains(Scratch() + "/x/y"));
  // None of the folders passed on the way had a profile or was changed, so leaving them wrote
  // nothing.
  for (const QString& folder : {Scratch(), Scratch() + "/x", Scratch() + "/x/y"}) {
    EXPECT_FALSE(QFile::exists(folder + "/profile.gmq")) << folder.toStdString();
  }
  // Only the profile finally reached enters the history; folders merely passed through do not.
  EXPECT_EQ(History(c().cbbProfileName), QStringList({deep + "/profile.gmq"}));
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ProfilesTest, AFolderChangedAfterTypingKeepsItsProfile) {
  const QString y = MakeFolder("x/y");
  Start();
  // A path ending in a slash opens y itself, but names no profile file, so the history stays
  // empty.
  Type(c().cbbProfileName, y + "/");
  ASSERT_EQ(form().DataFolder, y);
  EXPECT_TRUE(History(c().cbbProfileName).isEmpty());
  c().edOutput->setText("mine.txt");
  Type(c().cbbProfileName, "..");  // folder part still y: nothing happens
  c().cbbProfileName->setEditText(Scratch() + "/x/");
  // Leaving y after its output was changed writes y's profile and only now adds it to the history.
  form().cbbProfileNameChange(OpenReason::kTyping);
  ASSERT_EQ(form().DataFolder, Scratch() + "/x");
  EXPECT_EQ(FileBytes(y + "/profile.gmq"), IniBytes(ProfileLines("mine.txt", false, {})));
  EXPECT_EQ(History(c().cbbProfileName), QStringList({y + "/profile.gmq"}));
  // The folder reached last is left unchanged at close: nothing written.
  Close();
  EXPECT_FALSE(QFile::exists(Scratch() + "/x/profile.gmq"));
}

TEST_F(ProfilesTest, HistoryComparesPathsExactly) {
  const QString lower = MakeFolder("d/a");
  const QString upper = MakeFolder("d/A");
  Start();
  form().OpenProfileFolder(lower);
  form().OpenProfileFolder(upper);
  // Paths are compared with their case on this file system, so "a" and "A" are two entries, and
  // reopening "a" adds no duplicate.
  form().OpenProfileFolder(lower);
  EXPECT_EQ(History(c().cbbProfileName),
            QStringList({lower + "/profile.gmq", upper + "/profile.gmq"}));
}

TEST_F(ProfilesTest, FolderWhoseNameHoldsALineBreakIsNotOpened) {
  // The folder exists on disk, but its name holds line feeds that would split into extra INI lines
  // if it were stored.
  const QString folder = MakeFolder("x\n[ScriptExe]\nglossmill=");
  Start();
  dialogAnswers_.push_back(folder + "/profile.gmq");
  form().btnProfileOpenClick();
  // The choice is refused: the data folder stays the program folder the window started in, and no
  // history entry is added.
  EXPECT_EQ(form().DataFolder, ExeDir());
  EXPECT_TRUE(History(c().cbbProfileName).isEmpty());
}

TEST_F(ProfilesTest, DialogOpensTheChosenFilesFolder) {
  const QString a = MakeFolder("A");
  const QString b = MakeFolder("B");
  // The chosen file need not be profile.gmq; only its folder is used, and the box then shows that
  // folder's profile.gmq.
  WriteFile(b + "/other.gmq", "");
  Start();
  form().OpenProfileFolder(a);
  dialogAnswers_.push_back(b + "/other.gmq");
  c().btnProfileOpen->click();
  // Each dialog opened through the hook records its title, so one title means one dialog was
  // shown.
  EXPECT_EQ(dialogTitles_, QStringList({"プロファイルの選択"}));
  EXPECT_EQ(form().DataFolder, b);
  EXPECT_EQ(c().cbbProfileName->currentText(), b + "/profile.gmq");
  EXPECT_TRUE(QFile::exists(a + "/profile.gmq"));

  // Cancelled: nothing changes, and the current folder is the data folder.
  QDir::setCurrent(ExeDir());
  // No answer is queued, so this dialog is cancelled, and the current folder is put back to the
  // data folder.
  c().N1->trigger();
  EXPECT_EQ(form().DataFolder, b);
  EXPECT_EQ(QDir::currentPath(), b);
}

TEST_F(ProfilesTest, RememberedProfileWhoseFolderIsGone) {
  const QString gone = Scratch() + "/gone/profile.gmq";
  // prevProfile names a folder that does not exist: the box shows its path, but the data folder
  // stays the program folder.
  WriteFile(ExeDir() + "/wgmq.ini", IniBytes({"[wgmq]", "prevProfile=" + gone}));
  Start();
  EXPECT_EQ(c().cbbProfileName->currentText(), gone);
  EXPECT_EQ(form().DataFolder, ExeDir());
  Close();
  // Closing saves the profile of the data folder: the program folder.
  EXPECT_TRUE(QFile::exists(ExeDir() + "/profile.gmq"));
}

TEST_F(ProfilesTest, StartWithAProfileArgumentOpensTheRememberedOneFirst) {
  const QString a = MakeFolder("A");
  WriteFile(a + "/profile.gmq", IniBytes(ProfileLines("a.txt", true, {})));
  WriteFile(ExeDir() + "/wgmq.ini", IniBytes({"[wgmq]", "prevProfile=" + a + "/profile.gmq"}));
  // The argument names a profile in B, which is never made. The remembered A opens first, and the
  // argument is handled after it, as the last log entry with "-DropAnalyze" shows.
  Start({Scratch() + "/B/profile.gmq"});
  EXPECT_EQ(form().DataFolder, a);
  const QStringList log = LogEntries();
  EXPECT_GE(log.indexOf(a), 0);
  EXPECT_EQ(log.indexOf(Scratch() + "/B/profile.gmq-DropAnalyze"), log.size() - 1);
}

}  // namespace
}  // namespace wgmq::test
