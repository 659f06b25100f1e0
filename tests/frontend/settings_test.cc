// Settings ("wgmq.ini") and the window's place ("pos.ini"): defaults, the
// order and bytes of what is written, the history, and what survives a
// restart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include "frontend/shell/window_position.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Builds the expected wgmq.ini lines: [wgmq] with prevProfile and the main keys (defaults by
// default), an empty [ScriptExe], then [history] and [Other]. [history] always holds eight hist-N
// keys, filled from history and left empty past its end; two entries give hist-0 and hist-1, and
// hist-2 to hist-7 empty.
QStringList SettingsLines(const QString& prevProfile, const QStringList& history,
                          const QStringList& main = {"headerDatCopy=0", "ExecDelay=300",
                                                     "ExtLink=1", "numFileOnly=1",
                                                     "defaultOutFilename=出力.txt",
                                                     "deleteTempFile=0"}) {
  QStringList lines = {"[wgmq]", "version=0.8.1.92", "prevProfile=" + prevProfile};
  lines << main;
  lines << "[ScriptExe]" << "glossmill=" << "kanaflip=" << "linkweld=" << "[history]";
  for (int n = 0; n < 8; ++n) {
    lines << QStringLiteral("hist-%1=%2").arg(n).arg(n < history.size() ? history[n] : "");
  }
  lines << "[Other]" << "SiiExe=";
  return lines;
}

using SettingsTest = WindowTest;

// With no files present, the first close writes every key in a fixed order with its default.
// pos.ini places the 432 by 556 window centred on the virtual screen.
TEST_F(SettingsTest, FirstCloseWritesEveryKeyInOrder) {
  Start();
  Close();
  EXPECT_EQ(FileBytes(ExeDir() + "/wgmq.ini"), IniBytes(SettingsLines("", {})));
  const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(FileBytes(ExeDir() + "/pos.ini"),
            IniBytes({"[wgmq]", QStringLiteral("left=%1").arg(CentredLeft(screen, 432)),
                      QStringLiteral("top=%1").arg(CentredTop(screen, 556)), "width=432",
                      "height=556"}));
}

TEST_F(SettingsTest, SettingsAndPositionSurviveARestartByteForByte) {
  const QString a = MakeFolder("a");
  const QString b = MakeFolder("b");
  Start();
  // Every main setting is moved off its default, so the save and load of each one is checked.
  c().cbHeaderDat->setChecked(true);
  c().edExecDelay->setText("750");
  c().cbExtLink->setChecked(false);
  c().cbNumFile->setChecked(false);
  c().edDefaultOutname->setText("辞書.txt");
  c().cbDelTemp->setChecked(true);
  const QString sii = Scratch() + "/sii/tool.exe";
  // The file is created so the Sii setting names a file that exists.
  WriteFile(sii, "");
  c().edSiiExeName->setText(sii);
  form().OpenProfileFolder(a);
  form().OpenProfileFolder(b);
  form().resize(500, 600);
  form().move(40, 30);
  Close();
  const QByteArray settings = FileBytes(ExeDir() + "/wgmq.ini");
  const QByteArray position = FileBytes(ExeDir() + "/pos.ini");
  EXPECT_EQ(settings,
            IniBytes([&] {
              // prevProfile is b, the last folder opened, and the history holds a then b.
              QStringList lines = SettingsLines(
                  b + "/profile.gmq", {a + "/profile.gmq", b + "/profile.gmq"},
                  {"headerDatCopy=1", "ExecDelay=750", "ExtLink=0", "numFileOnly=0",
                   "defaultOutFilename=辞書.txt", "deleteTempFile=1"});
              // The last line of the expected text is "SiiExe=", so it is replaced with the chosen
              // path.
              lines.last() = "SiiExe=" + sii;
              return lines;
            }()));
  EXPECT_EQ(position, IniBytes({"[wgmq]", "left=40", "top=30", "width=500", "height=600"}));

  Start();
  EXPECT_FALSE(form().FirstRun);
  EXPECT_TRUE(c().cbHeaderDat->isChecked());
  EXPECT_EQ(c().edExecDelay->text(), "750");
  EXPECT_FALSE(c().cbExtLink->isChecked());
  EXPECT_FALSE(c().cbNumFile->isChecked());
  EXPECT_EQ(c().edDefaultOutname->text(), "辞書.txt");
  // The button's tooltip also shows the loaded default output name.
  EXPECT_EQ(c().btnDefaultOutname->toolTip(), "辞書.txt");
  EXPECT_TRUE(c().cbDelTemp->isChecked());
  EXPECT_EQ(form().DataFolder, b);  // the remembered profile's folder opened
  EXPECT_EQ(c().cbbProfileName->currentText(), b + "/profile.gmq");
  EXPECT_EQ(c().cbbProfileName->count(), 2);
  EXPECT_EQ(form().pos(), QPoint(40, 30));
  EXPECT_EQ(form().size(), QSize(500, 600));
  Close();
  // Closing without changes rewrites both files with the same bytes, so loading and saving undo
  // each other for these values.
  EXPECT_EQ(FileBytes(ExeDir() + "/wgmq.ini"), settings);
  EXPECT_EQ(FileBytes(ExeDir() + "/pos.ini"), position);
}

TEST_F(SettingsTest, HistoryKeepsExistingProfilesInKeyOrder) {
  const QString kept1 = MakeFolder("one") + "/profile.gmq";
  const QString kept2 = MakeFolder("two") + "/profile.gmq";
  const QString upper = MakeFolder("One") + "/profile.gmq";  // another folder on Linux
  for (const QString& path : {kept1, kept2, upper}) WriteFile(path, "");
  const QString gone = Scratch() + "/gone/profile.gmq";
  QStringList lines = SettingsLines("", {});
  // The entries are loaded in key order, skipping empty values and profiles whose file is missing.
  // The gaps close up, and on saving the survivors become hist-0 to hist-2.
  lines[lines.indexOf("hist-0=")] = "hist-0=";
  lines[lines.indexOf("hist-1=")] = "hist-1=" + gone;
  lines[lines.indexOf("hist-2=")] = "hist-2=" + kept1;
  lines[lines.indexOf("hist-3=")] = "hist-3=" + upper;
  lines[lines.indexOf("hist-5=")] = "hist-5=" + kept2;
  WriteFile(ExeDir() + "/wgmq.ini", IniBytes(lines));
  Start();
  QStringList items;
  for (int i = 0; i < c().cbbProfileName->count(); ++i) items << c().cbbProfileName->itemText(i);
  EXPECT_EQ(items, QStringList({kept1, upper, kept2}));
  // With no prevProfile, the box has a history but no current text.
  EXPECT_EQ(c().cbbProfileName->currentText(), "");
  const QStringList log = LogEntries();
  // Each loaded profile is logged; a missing one is not.
  EXPECT_TRUE(log.contains(kept1));
  EXPECT_FALSE(log.contains(gone));
  Close();
  EXPECT_EQ(FileBytes(ExeDir() + "/wgmq.ini"), IniBytes(SettingsLines("", {kept1, upper, kept2})));
}

TEST_F(SettingsTest, OnlyTheFirstEightHistoryEntriesAreKept) {
  Start();
  QStringList folders;
  for (int i = 0; i < 9; ++i) {
    folders << MakeFolder(QStringLiteral("f%1").arg(i));
    form().OpenProfileFolder(folders.last());
  }
  // The box holds all nine entries, but only the first eight reach the file; f8 is kept only as
  // prevProfile.
  EXPECT_EQ(c().cbbProfileName->count(), 9);
  Close();
  QStringList history;
  for (int i = 0; i < 8; ++i) history << folders[i] + "/profile.gmq";
  EXPECT_EQ(FileBytes(ExeDir() + "/wgmq.ini"),
            IniBytes(SettingsLines(folders[8] + "/profile.gmq", history)));
}

TEST_F(SettingsTest, BooleansReadAsIntegers) {
  struct Case {
    const char* value;
    bool numFileOnly;
  };
  // Values are read as integers. Text that does not parse, and an empty value, leave the default
  // on; "2" counts as on, and "0" and "0x0" both read as zero. The section and key are written in
  // another case here, yet still read, so the lookup ignores case.
  const Case cases[] = {{"abc", true}, {"2", true}, {"0", false}, {"", true}, {"0x0", false}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value);
    WriteFile(ExeDir() + "/wgmq.ini",
              IniBytes({"[WGMQ]", QStringLiteral("NumFileOnly=") + row.value}));
    Start();
    EXPECT_EQ(c().cbNumFile->isChecked(), row.numFileOnly);
    Close();
  }
}

TEST_F(SettingsTest, StoredPositionIsAppliedAsItIs) {
  WriteFile(ExeDir() + "/pos.ini",
            IniBytes({"[wgmq]", "left=5000", "top=-20", "width=300", "height=200"}));
  Start();
  // The stored place is not fitted to the screen: a left of 5000 and a negative top are used as
  // stored.
  EXPECT_EQ(form().pos(), QPoint(5000, -20));
  EXPECT_EQ(form().size(), QSize(300, 200));
}

TEST(WindowPositionTest, CentredOnTheVirtualScreen) {
  struct Case {
    QRect screen;
    int left;
    int top;
  };
  // Left is the screen's left plus half its width minus half the window width, with halves rounded
  // down. For example, 1920 gives 960 - 216 = 744, 1025 gives 512 - 216, and a window width of 433
  // still halves to 216.
  const Case cases[] = {
      {QRect(0, 0, 1920, 1080), 960 - 216, 540 - 278},
      // Two monitors side by side: the window straddles their boundary.
      {QRect(0, 0, 3840, 1080), 1920 - 216, 540 - 278},
      // A monitor left of the primary one gives the screen a negative left.
      {QRect(-1280, 0, 3200, 1200), -1280 + 1600 - 216, 600 - 278},
      {QRect(0, 0, 1025, 769), 512 - 216, 384 - 278},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(CentredLeft(row.screen, 432), row.left);
    EXPECT_EQ(CentredTop(row.screen, 556), row.top);
  }
  EXPECT_EQ(CentredLeft(QRect(0, 0, 100, 100), 433), 50 - 216);
}

TEST_F(SettingsTest, UnwritableProgramFolderShowsAnErrorNamingTheFile) {
  // /proc cannot be written even by root, as the tests run in CI.
  StartInfo start;
  start.exeDir = "/proc";
  start.exePath = "/proc/wgmq";
  {
    TForm1 form(start);
    form.show();
    form.close();
  }
  // Each file that cannot be written is reported once, the settings file before the position file.
  ASSERT_EQ(errors_.size(), 2);
  EXPECT_TRUE(errors_[0].contains("/proc/wgmq.ini")) << errors_[0].toStdString();
  EXPECT_TRUE(errors_[1].contains("/proc/pos.ini")) << errors_[1].toStdString();
}

TEST_F(SettingsTest, AValueTheFileCannotHoldLeavesTheOldFileWhole) {
  Start();
  Close();
  const QByteArray before = FileBytes(ExeDir() + "/wgmq.ini");
  struct Case {
    const char* what;
    QString profile;
  };
  // Each path cannot be written as one Shift-JIS line: a line break would split the key, and "é"
  // has no Shift-JIS code. The save then reports the settings file and keeps its earlier bytes.
  const Case cases[] = {
      {"a line feed would plant keys",
       "/x\n[ScriptExe]\nglossmill=/tmp/evil/profile.gmq"},
      {"a carriage return", "/x\r/profile.gmq"},
      {"no Shift-JIS for it", "/home/café/profile.gmq"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    errors_.clear();
    Start();
    // The text only sits in the box; the close saves it as prevProfile.
    c().cbbProfileName->setEditText(row.profile);
    Close();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(ExeDir() + "/wgmq.ini")) << errors_[0].toStdString();
    EXPECT_EQ(FileBytes(ExeDir() + "/wgmq.ini"), before);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(ExeDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"pos.ini", "profile.gmq", "wgmq.ini"}));
  }
}

}  // namespace
}  // namespace wgmq::test
