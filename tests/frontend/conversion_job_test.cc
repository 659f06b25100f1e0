// The whole job as a user does it: a folder of dumps opened in the window,
// the rows filled, "実行" pressed, and the word list found in the folder.
// Real processes all the way: the batch runner, /bin/sh with the shipped
// template, and the built converter on the sample book.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frontend/platform/cp932_codec.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

const QString kSamples = QStringLiteral(GLOSSMILL_SAMPLES "/book");

class ConversionJobTest : public WindowTest {
 protected:
  void SetUp() override {
    book_ = MakeFolder("辞書 book");
    for (const QString& name : QDir(kSamples).entryList({"??.txt"}, QDir::Files)) {
      QFile::copy(kSamples + u'/' + name, book_ + u'/' + name);
    }
    // The converter beside the program, found by the first run's scan,
    // with the header it reads from its own folder.
    QFile::copy(QStringLiteral(GLOSSMILL_EXE), ExeDir() + "/glossmill");
    QFile::copy(kSamples + "/header.dat", ExeDir() + "/header.dat");
    exePath_ = QStringLiteral(WGMQ_EXE);  // the template and the runner lie beside it
  }
  // The log of the batches run so far in the data folder.
  QString BatchLog() { return QString::fromUtf8(FileBytes(book_ + "/$_go.log")); }

  ScopedEnv noTerminal_{"WGMQ_BATCH_TERMINAL", QByteArray("none")};
  QString book_;
};

TEST_F(ConversionJobTest, FromAFolderOfDumpsToTheWordList) {
  Start();
  ASSERT_EQ(c().edGlossmill->toolTip(), ExeDir() + "/glossmill");
  form().OpenProfileFolder(book_);
  QStringList rows;
  for (QComboBox* box : c().cbbTxt) rows << box->currentText();
  // "0A.txt" is no two-digit decimal name: the user puts it in by hand.
  EXPECT_EQ(rows, QStringList({"00.txt", "04.txt", "05.txt", "81.txt", "90.txt", "91.txt", ""}));
  c().cbbTxt[6]->setEditText("0A.txt");
  EXPECT_EQ(c().edOutput->text(), "辞書_book.txt");
  c().edExecDelay->setText("0");
  const int logBefore = LogEntries().size();

  c().btnExec->click();

  QByteArray expected = IniBytes({
      "@echo off",
      "set args=00.txt 04.txt 05.txt 81.txt 90.txt 91.txt 0A.txt ",
      "set dataFolder=\"" + book_ + "\"",
      "set glossmillExe=\"" + ExeDir() + "/glossmill\"",
      "set kanaflipEnable=0",
      "set kanaflipExe=\"\"",
      "set linkweldExe=\"\"",
      "set meCabDir=\"/bin/mecab\"",
      "set lastOutput=\"辞書_book.txt\"",
  });
  QByteArray templateBytes = FileBytes(QFileInfo(QStringLiteral(WGMQ_EXE)).path() + "/bat-base.src");
  ASSERT_FALSE(templateBytes.isEmpty());
  templateBytes.replace("\r\n", "\n");
  if (!templateBytes.endsWith('\n')) templateBytes += '\n';
  templateBytes.replace("\n", "\r\n");
  EXPECT_EQ(FileBytes(book_ + "/go.bat"), expected + templateBytes);

  const QString wordList = book_ + "/辞書_book.txt";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(wordList); }, 20000)) << BatchLog().toStdString();
  EXPECT_EQ(FileBytes(wordList), FileBytes(kSamples + "/expected-output.txt"));
  EXPECT_FALSE(QFile::exists(book_ + "/output.txt"));
  // The watcher saw the batch's files and refreshed the rows.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return LogEntries().mid(logBefore).contains(book_ + " :ファイル変更キャッチ");
  }, 5000));
}

TEST_F(ConversionJobTest, TwoQuickClicksGiveOneCorrectWordList) {
  Start();
  form().OpenProfileFolder(book_);
  c().cbbTxt[6]->setEditText("0A.txt");
  c().edExecDelay->setText("0");
  c().btnExec->click();
  c().btnExec->click();
  const QString wordList = book_ + "/辞書_book.txt";
  // Both batches ran to their end, one after the other.
  ASSERT_TRUE(QTest::qWaitFor([&] { return BatchLog().count("辞書_book.txt") >= 2; }, 30000))
      << BatchLog().toStdString();
  EXPECT_EQ(FileBytes(wordList), FileBytes(kSamples + "/expected-output.txt"));
  EXPECT_FALSE(QFile::exists(book_ + "/titl.tmp"));
  EXPECT_FALSE(QFile::exists(book_ + "/body.tmp"));
}

TEST_F(ConversionJobTest, HeaderCopiedIntoTheDataFolderIsTheOneUsed) {
  Start();
  form().OpenProfileFolder(book_);
  c().cbbTxt[6]->setEditText("0A.txt");
  c().edExecDelay->setText("0");
  c().cbHeaderDat->setChecked(true);
  c().btnExec->click();
  EXPECT_EQ(FileBytes(book_ + "/header.dat"), FileBytes(kSamples + "/header.dat"));
  EXPECT_TRUE(LogEntries().contains("/c copy \"" + ExeDir() + "/header.dat\" \"" + book_ + "\""));
  const QString wordList = book_ + "/辞書_book.txt";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(wordList); }, 20000));
  EXPECT_EQ(FileBytes(wordList), FileBytes(kSamples + "/expected-output.txt"));

  // The data folder's own header wins over the converter's.
  QFile::remove(wordList);
  WriteFile(book_ + "/header.dat", "MY HEADER\r\n");
  c().btnExec->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(wordList); }, 20000));
  EXPECT_TRUE(FileBytes(wordList).startsWith("MY HEADER\r\n1\t"));
}

TEST_F(ConversionJobTest, NewDumpShowsInTheRows) {
  Start();
  form().OpenProfileFolder(book_);
  WriteFile(book_ + "/12.txt", "[ID=12:x] y\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return c().cbbTxt[3]->findText("12.txt") >= 0; }, 2000));
  // Writing to an existing file wakes nothing.
  const int entries = LogEntries().size();
  WriteFile(book_ + "/12.txt", "[ID=12:x] changed\r\n");
  QTest::qWait(300);
  EXPECT_EQ(LogEntries().size(), entries);
}

TEST_F(ConversionJobTest, ClosingDeletesTheTemporaryFilesWhenAsked) {
  Start();
  form().OpenProfileFolder(book_);
  WriteFile(book_ + "/$_one.txt", "");
  WriteFile(book_ + "/$_two", "");
  WriteFile(book_ + "/go.bat", "");
  c().cbDelTemp->setChecked(true);
  Close();
  EXPECT_FALSE(QFile::exists(book_ + "/$_one.txt"));
  EXPECT_FALSE(QFile::exists(book_ + "/$_two"));
  EXPECT_TRUE(QFile::exists(book_ + "/go.bat"));
  EXPECT_TRUE(QFile::exists(book_ + "/00.txt"));
}

}  // namespace
}  // namespace wgmq::test
