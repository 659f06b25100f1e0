// The dump rows: which names the lists offer, the first words that identify
// a dump, the recognition of a folder of dumps, and the rows of a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "frontend/job/dump_list.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// Collects a combo box's item texts in index order, so a whole list can be compared in one
// expectation.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// With the filter on, every name kept has a two-character stem ("$F", "-1", "00"); "0A.txt",
// "1.txt" and "100.txt" are dropped. With the filter off, all .txt names in any case come back,
// output.txt among them, sorted as shown with ab.txt ahead of Ab.TXT. "$_tmp.txt" is left out in
// both lists.
TEST(DumpListTest, CandidatesOfTheTwoDigitFilterAndOfTheOpenList) {
  const QStringList names = {"91.txt", "output.txt", "$_tmp.txt", "01.txt", "05.txt",
                             "100.txt", "1.txt", "ab.txt", "00.txt", "-1.txt", "0A.txt",
                             "$F.txt", "Ab.TXT", "aa.txt"};
  EXPECT_EQ(DumpCandidates(names, true),
            QStringList({"$F.txt", "-1.txt", "00.txt", "01.txt", "05.txt", "91.txt"}));
  EXPECT_EQ(DumpCandidates(names, false),
            QStringList({"$F.txt", "-1.txt", "00.txt", "01.txt", "05.txt", "0A.txt", "1.txt", "100.txt",
                         "91.txt", "aa.txt", "ab.txt", "Ab.TXT", "output.txt"}));
}

// ParseWholeNumber accepts a sign, leading blanks and the "$" and "0x" hex prefixes; for example
// "$1F" is 1×16+15 = 31. It rejects empty text, trailing blanks or letters, a bare prefix or sign,
// values beyond int range, and full-width digits.
TEST(DumpListTest, WholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"12", true, 12},   {"-1", true, -1},   {"+7", true, 7},  {" 9", true, 9},
      {"$1F", true, 31},  {"0x10", true, 16}, {"", false, 0},   {"9 ", false, 0},
      {"1a", false, 0},   {"$", false, 0},    {"-", false, 0},  {"99999999999", false, 0},
      {"１２", false, 0},
  };
  for (const Case& row : cases) {
    // The value is checked only for rows that must parse.
    int value = 0;
    EXPECT_EQ(ParseWholeNumber(QString::fromUtf8(row.text), &value), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

// FirstWord returns the line's text up to and including its first blank, and "" when the line ends
// before any blank. A line that starts with a blank gives just " ". Bytes that do not decode as
// Shift-JIS give "".
TEST(DumpListTest, FirstWordOfTheFirstLine) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* word;
  };
  const Case cases[] = {
      {"dump", "[ID=00:Honmon] 12 blocks\r\nnext", "[ID=00:Honmon] "},
      {"no blank", "[ID=00:Honmon]\r\nnext line", ""},
      {"empty", "", ""},
      {"blank first", " x", " "},
      {"Shift-JIS", "\x95\x5C\x8E\xA6 \x82\xA0", "表示 "},
      {"line end before the blank", "abc\ndef ghi", ""},
      {"huge line without blank", QByteArray(1 << 20, 'x') + " y", ""},
      {"not Shift-JIS", "\x82\x20 x", ""},
  };
  for (const Case& row : cases) {
    const QString path = dir.path() + "/f.txt";
    WriteFile(path, row.bytes);
    QString line;
    QString error;
    ASSERT_TRUE(ReadFirstLine(path, &line, &error)) << row.what;
    EXPECT_EQ(FirstWord(line), QString::fromUtf8(row.word)) << row.what;
    EXPECT_LE(line.size(), kFirstLineLimit) << row.what;
  }
  QString line;
  QString error;
  // A missing file still counts as read and yields the line "?", which has no first word.
  ASSERT_TRUE(ReadFirstLine(dir.path() + "/missing.txt", &line, &error));
  EXPECT_EQ(line, "?");
  EXPECT_EQ(FirstWord(line), "");
  // A folder where a file is expected cannot be read.
  EXPECT_FALSE(ReadFirstLine(dir.path(), &line, &error));
  EXPECT_TRUE(error.contains(dir.path()));
}

// Within each case, the mapping holds no matter which file the marker is in. A folder counts as a
// dump folder when it holds a .txt file whose name is like "01.txt", even an empty one, or any
// .txt file whose text starts with "[ID=" in either case. A marker in a .csv file does not count.
TEST(DumpListTest, DumpFolders) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    QStringList files;  // name=content
    bool dump;
  };
  const Case cases[] = {
      {"an empty 09.txt", {"09.txt="}, true},
      {"01.txt", {"01.txt=x"}, true},
      {"marker in upper case", {"book.txt=[ID=00:x]"}, true},
      {"marker in lower case", {"book.txt=[id=00:x]"}, true},
      {"text without marker", {"notes.txt=hello", "a.csv=[ID=00"}, false},
      {"nothing", {}, false},
  };
  // n numbers the subfolders, so each row gets a folder of its own.
  int n = 0;
  for (const Case& row : cases) {
    const QString folder = dir.path() + QStringLiteral("/%1").arg(n++);
    QDir().mkpath(folder);
    for (const QString& file : row.files) {
      // The name is the text before the first '='. section(u'=', 1) keeps everything after it,
      // including later '=' signs, so "book.txt=[ID=00:x]" writes "[ID=00:x]".
      WriteFile(folder + u'/' + file.section(u'=', 0, 0), file.section(u'=', 1).toUtf8());
    }
    EXPECT_EQ(IsDumpFolder(folder), row.dump) << row.what;
  }
}

// The pattern matches without regard to case, hidden files are included and "03.txt.bak" is not.
// Full paths come back in no promised order, so they are sorted before the comparison.
TEST(DumpListTest, ListFilesMatchesWithoutRegardToCase) {
  QTemporaryDir dir;
  for (const char* name : {"01.TXT", "02.txt", "03.txt.bak", ".hidden.txt"}) {
    WriteFile(dir.path() + u'/' + name, "");
  }
  QStringList found = ListFiles(dir.path(), "*.txt");
  found.sort();
  EXPECT_EQ(found, QStringList({dir.path() + "/.hidden.txt", dir.path() + "/01.TXT",
                                dir.path() + "/02.txt"}));
}

using DumpRowsTest = WindowTest;

// With no profile, opening the folder fills the seven rows from the sorted candidates, and the
// rows left over stay empty. Each row's edit shows the first word of its file. The .log file,
// "$_tmp.txt" and "output.txt" are not offered while the two-digit filter is on.
TEST_F(DumpRowsTest, FolderWithoutProfileFillsTheRowsInSortedOrder) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/91.txt", "[ID=91:Index] x\r\n");
  WriteFile(folder + "/01.txt", "[ID=01:Body] x\r\n");
  WriteFile(folder + "/05.txt", "no blank\r\n");
  WriteFile(folder + "/$_go.log", "");
  WriteFile(folder + "/$_tmp.txt", "");
  WriteFile(folder + "/output.txt", "");
  Start();
  form().OpenProfileFolder(folder);
  QStringList rows;
  QStringList words;
  for (int row = 0; row < 7; ++row) {
    rows << c().cbbTxt[row]->currentText();
    words << c().edCbTxt[row]->text();
  }
  EXPECT_EQ(rows, QStringList({"01.txt", "05.txt", "91.txt", "", "", "", ""}));
  EXPECT_EQ(words, QStringList({"[ID=01:Body] ", "no ", "[ID=91:Index] ", "", "", "", ""}));
  for (QComboBox* box : c().cbbTxt) {
    EXPECT_EQ(Items(box), QStringList({"01.txt", "05.txt", "91.txt"}));
  }
  // Turning the filter off widens row 6's list to include output.txt, while row 0 keeps the file
  // it had.
  c().cbNumFile->setChecked(false);  // refreshes the lists, keeps the rows
  EXPECT_EQ(Items(c().cbbTxt[6]), QStringList({"01.txt", "05.txt", "91.txt", "output.txt"}));
  EXPECT_EQ(c().cbbTxt[0]->currentText(), "01.txt");

  // A deleted file keeps its name in its row.
  QFile::remove(folder + "/05.txt");
  // After the file is deleted, the refreshed list drops it, but row 1 keeps both the name and the
  // word it showed before.
  form().RefreshDumpList(false);
  EXPECT_EQ(c().cbbTxt[1]->currentText(), "05.txt");
  EXPECT_EQ(c().edCbTxt[1]->text(), "no ");
  EXPECT_FALSE(Items(c().cbbTxt[1]).contains("05.txt"));
}

// Choosing a name from the list or typing a complete name fills the row's word. A partial name
// such as "00.tx" matches no file, so the word stays empty until the last letter is typed.
TEST_F(DumpRowsTest, PickingOrTypingANameIdentifiesItsFile) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/00.txt", "[ID=00:Honmon] x\r\n");
  Start();
  form().OpenProfileFolder(folder);
  // setCurrentIndex does not emit textActivated, which Qt emits only on a user's choice, so the
  // signal is emitted here by hand.
  c().cbbTxt[3]->setCurrentIndex(0);
  emit c().cbbTxt[3]->textActivated("00.txt");
  EXPECT_EQ(c().edCbTxt[3]->text(), "[ID=00:Honmon] ");
  c().cbbTxt[4]->lineEdit()->setFocus();
  QTest::keyClicks(c().cbbTxt[4]->lineEdit(), "00.tx");
  EXPECT_EQ(c().edCbTxt[4]->text(), "");
  QTest::keyClicks(c().cbbTxt[4]->lineEdit(), "t");
  EXPECT_EQ(c().edCbTxt[4]->text(), "[ID=00:Honmon] ");
}

// A candidate that cannot be read stops the filling with one error message. Rows before it keep
// their words, the failing row shows its name, and later rows stay empty even though 03.txt could
// be read.
TEST_F(DumpRowsTest, UnreadableFileStopsTheFillingWithAMessage) {
  const QString folder = MakeFolder("book");
  WriteFile(folder + "/01.txt", "[ID=01:Body] x\r\n");
  QDir().mkpath(folder + "/02.txt");  // a folder cannot be read as a file
  WriteFile(folder + "/03.txt", "[ID=03:x] x\r\n");
  Start();
  form().OpenProfileFolder(folder);
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(folder + "/02.txt") || errors_[0].contains("02.txt"));
  EXPECT_EQ(c().edCbTxt[0]->text(), "[ID=01:Body] ");  // rows before it stay filled
  EXPECT_EQ(c().cbbTxt[1]->currentText(), "02.txt");
  EXPECT_EQ(c().cbbTxt[2]->currentText(), "");  // the filling ended there
}

}  // namespace
}  // namespace wgmq::test
