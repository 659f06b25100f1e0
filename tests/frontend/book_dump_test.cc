// The EBDump item with our own bookdump: the readers of its output lines,
// and the whole flow in a real window with a fake bookdump (a sh script in
// the program folder, where the window finds its companions) and, when it
// is built and FreePWING is installed, the real one on a small test book.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "frontend/platform/dialogs.h"
#include "frontend/tools/book_dump.h"
#include "tests/frontend/window_test_support.h"

namespace wgmq::test {
namespace {

// ---------------------------------------------------------------------------
// What bookdump prints.

TEST(BookDumpOutputTest, SubbookListKeepsGoodLinesAndRejectsTheRest) {
  struct Case {
    const char* line;
    bool taken;
  };
  const Case cases[] = {
      {"1\tedict\tＥＤＩＣＴ和英辞典", true},
      {"2\tkanji\ttitle\twith a tab\r", true},  // the title is the rest; CR dropped
      {"", true},                               // empty: skipped, not rejected
      {"3\tnames\t", true},                     // an empty title is still a subbook
      {"x\tdir\tT", false},
      {"0\tdir\tT", false},
      {"-4\tdir\tT", false},
      {"+4\tdir\tT", false},
      {" 4\tdir\tT", false},
      {"4\t\tT", false},      // no directory
      {"4\tdir", false},      // one tab
      {"4", false},
      {"1\tagain\tT", false},  // a number seen before
      {"12345678901\tdir\tT", false},
  };
  QByteArray output;
  QStringList rejected;
  for (const Case& row : cases) {
    output += row.line;
    output += '\n';
    if (!row.taken) rejected << QString::fromUtf8(row.line);
  }
  output += "5\tlast\tno line end";
  QStringList seen;
  const QList<Subbook> subbooks = ParseSubbookList(output, &seen);
  const QList<Subbook> expected = {
      {1, "edict", "ＥＤＩＣＴ和英辞典"},
      {2, "kanji", "title\twith a tab"},
      {3, "names", ""},
      {5, "last", "no line end"},
  };
  EXPECT_EQ(subbooks, expected);
  EXPECT_EQ(seen, rejected);
  EXPECT_EQ(SubbookChoiceText(expected[0]), "1: ＥＤＩＣＴ和英辞典 (edict)");
  EXPECT_TRUE(ParseSubbookList("").isEmpty());
}

TEST(BookDumpOutputTest, ProgressLines) {
  struct Case {
    const char* line;
    std::optional<DumpProgress> progress;
  };
  const Case cases[] = {
      {"progress: 1/7 00.txt 0%", DumpProgress{1, 7, "00.txt", 0}},
      {"progress: 7/7 91.txt 100%", DumpProgress{7, 7, "91.txt", 100}},
      {"progress: 3/4 0A.txt 55%", DumpProgress{3, 4, "0A.txt", 55}},
      {"progress: 0/7 00.txt 5%", std::nullopt},   // K counts from 1
      {"progress: 8/7 00.txt 5%", std::nullopt},   // K beyond N
      {"progress: 1/7 00.txt 101%", std::nullopt},
      {"progress: 1/7 00.txt 5", std::nullopt},
      {"progress: 1/7  5%", std::nullopt},
      {"progress:1/7 00.txt 5%", std::nullopt},
      {"progress: 1/7 00.txt 5% ", std::nullopt},
      {"bookdump: 00.txt: page 12 cannot be read", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(ParseProgressLine(QString::fromUtf8(row.line)), row.progress) << row.line;
  }
  // The bar counts every dump as a hundred.
  EXPECT_EQ(ProgressValue({3, 4, "0A.txt", 55}), 255);
  EXPECT_EQ(ProgressValue({1, 1, "00.txt", 0}), 0);
  EXPECT_EQ(ProgressLabel({3, 4, "0A.txt", 55}), "ダンプを作成しています: 0A.txt (3/4)");
}

TEST(BookDumpOutputTest, WrittenNamesFillTheRowsInOrder) {
  QStringList rejected;
  const QStringList names =
      WrittenDumpNames("00.txt\n05.txt\r\n\n0A.txt\n../up.txt\nsub/91.txt\n..\n91.txt", &rejected);
  EXPECT_EQ(names, QStringList({"00.txt", "05.txt", "0A.txt", "91.txt"}));
  EXPECT_EQ(rejected, QStringList({"../up.txt", "sub/91.txt", ".."}));

  const std::array<QString, 7> four = DumpRowTexts(names);
  EXPECT_EQ(QStringList(four.begin(), four.end()),
            QStringList({"00.txt", "05.txt", "0A.txt", "91.txt", "", "", ""}));
  const QStringList nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  const std::array<QString, 7> seven = DumpRowTexts(nine);
  EXPECT_EQ(QStringList(seven.begin(), seven.end()), nine.mid(0, 7));
  const std::array<QString, 7> none = DumpRowTexts({});
  EXPECT_EQ(QStringList(none.begin(), none.end()), QStringList(7, QString()));
}

TEST(BookDumpOutputTest, LinesArriveInPieces) {
  LineSplitter splitter;
  // Cut inside a CR LF and inside the three bytes of 日.
  EXPECT_EQ(splitter.Feed("ab"), QStringList());
  EXPECT_EQ(splitter.Feed("c\r"), QStringList());
  EXPECT_EQ(splitter.Feed("\nd\xe6"), QStringList({"abc"}));
  EXPECT_EQ(splitter.Feed("\x97\xa5\n\nx\ny"), QStringList({"d日", "", "x"}));
  EXPECT_EQ(splitter.Finish(), QStringList({"y"}));
  EXPECT_EQ(splitter.Finish(), QStringList());
  EXPECT_EQ(splitter.Feed("z\r"), QStringList());
  EXPECT_EQ(splitter.Finish(), QStringList({"z"}));
}

TEST(BookDumpOutputTest, ErrorTextOfARun) {
  const auto result = [](bool started, bool exited, int code, QStringList messages) {
    BookDumpResult r;
    r.started = started;
    r.exited = exited;
    r.exitCode = code;
    r.messages = std::move(messages);
    r.startError = "No such file";
    return r;
  };
  struct Case {
    const char* what;
    BookDumpResult result;
    bool warningsAllowed;
    QString error;
  };
  const Case cases[] = {
      {"success", result(true, true, 0, {}), false, ""},
      {"warnings where allowed", result(true, true, 3, {"bookdump: w"}), true, ""},
      {"warnings where not allowed", result(true, true, 3, {"bookdump: w"}), false,
       "bookdump: w"},
      {"error with its messages", result(true, true, 1, {"bookdump: not a book", "second"}), true,
       "bookdump: not a book\nsecond"},
      {"error without a message", result(true, true, 2, {}), true,
       "bookdump が終了コード 2 で終わりました。"},
      {"killed by a signal", result(true, false, 11, {"half"}), true,
       "bookdump が異常終了しました。\nhalf"},
      {"not started", result(false, false, -1, {}), true,
       "bookdump を起動できません: /x/bookdump\nNo such file"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(BookDumpErrorText(row.result, row.warningsAllowed, "/x/bookdump"), row.error)
        << row.what;
  }
  QStringList many;
  for (int i = 1; i <= kShownMessageLines + 5; ++i) many << QString::number(i);
  EXPECT_EQ(MessageListText("見出し", {}), "見出し");
  const QString text = MessageListText("見出し", many);
  EXPECT_TRUE(text.startsWith("見出し\n1\n2\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QString::number(kShownMessageLines) + "\nほか 5 行")) << text.toStdString();
}

// ---------------------------------------------------------------------------
// The real dialogs the flow opens, answered as a user would.

class RealDialogTest : public WindowTest {
 protected:
  RealDialogTest() {
    SetFolderDialogHook({});
    SetChoiceDialogHook({});
  }
  // Runs `answer` on the modal dialog as soon as it is open.
  void WhenOpen(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer(&form());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        poll->stop();
        poll->deleteLater();
        answer(dialog);
      }
    });
    poll->start(10);
  }
};

TEST_F(RealDialogTest, ChoiceListIsNamedAndReturnsTheChosenRow) {
  Start();
  ChoiceRequest request;
  request.title = "副本の選択";
  request.label = "ダンプする副本を選んでください";
  request.items = QStringList({"1: a (a)", "2: b (b)", "3: c (c)"});
  QString listName;
  WhenOpen([&](QWidget* dialog) {
    auto* list = dialog->findChild<QListWidget*>("lbChoice");
    listName = list->accessibleName();
    EXPECT_EQ(list->currentRow(), 0);  // the first is chosen unless the user moves
    list->setCurrentRow(2);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(RunChoiceDialog(&form(), request), 2);
  EXPECT_EQ(listName, request.label);
  WhenOpen([](QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(RunChoiceDialog(&form(), request), std::nullopt);
}

TEST_F(RealDialogTest, FolderDialogPicksAFolderOrNothing) {
  Start();
  const QString book = MakeFolder("本");
  FolderRequest request;
  request.title = "EPWING の本のフォルダを選択";
  request.initialFolder = book;
  WhenOpen([](QWidget* dialog) {
    EXPECT_EQ(dialog->accessibleName(), "EPWING の本のフォルダを選択");
    static_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_EQ(RunFolderDialog(&form(), request), std::nullopt);
  WhenOpen([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
  EXPECT_EQ(RunFolderDialog(&form(), request), book);  // the folder it shows
}

// ---------------------------------------------------------------------------
// The flow in the window, with a fake bookdump.

void MakeExecutable(const QString& path, const QByteArray& script) {
  WriteFile(path, script);
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

class BookDumpTest : public WindowTest {
 protected:
  void SetUp() override {
    book_ = MakeFolder("本 の フォルダ");
    data_ = MakeFolder("データ");
    // What a data folder without a profile shows first: rows 1-6 taken.
    for (const char* name : {"01", "02", "03", "04", "06", "07"}) {
      WriteFile(data_ + "/" + name + ".txt", "[ID=" + QByteArray(name) + ":old] x\r\n");
    }
    WriteFile(book_ + "/list.txt", "1\tedict\tＥＤＩＣＴ和英辞典\n");
  }

  // A fake bookdump in the program folder. It records each call's
  // arguments, one a line, a "--" after each call; answers --list with the
  // book's list.txt (once the book holds "go", when it holds "slow-list"),
  // or fails as bookdump does when there is none;
  // otherwise runs `dump` with $book, $subbook and $out set. `dump` may use
  // `put NAME` to write a dump as bookdump does (under a temporary name,
  // renamed, then named on stdout).
  void FakeBookDump(const QByteArray& dump) {
    MakeExecutable(ExeDir() + "/bookdump",
                   "#!/bin/sh\n"
                   "calls=\"$(dirname \"$0\")/calls\"\n"
                   "for a; do printf '%s\\n' \"$a\" >> \"$calls\"; done; echo -- >> \"$calls\"\n"
                   "if [ \"$1\" = --list ]; then\n"
                   "  if [ -e \"$2/slow-list\" ]; then\n"
                   "    trap 'echo > \"$2/terminated\"; trap - TERM; kill -TERM $$' TERM\n"
                   "    while [ ! -e \"$2/go\" ]; do sleep 0.05 & wait $!; done\n"
                   "  fi\n"
                   "  [ -e \"$2/list.txt\" ] && exec cat \"$2/list.txt\"\n"
                   "  echo \"bookdump: $2: not an EPWING book\" >&2; exit 1\n"
                   "fi\n"
                   "book=$1; shift; out=.; subbook=\n"
                   "while [ $# -gt 0 ]; do case $1 in\n"
                   "  --subbook) subbook=$2; shift;; --out) out=$2; shift;; esac; shift; done\n"
                   "put() { printf '[ID=%s:fake] dump\\r\\n' \"${1%.txt}\" > \"$out/$1.tmp\";"
                   " mv \"$out/$1.tmp\" \"$out/$1\"; echo \"$1\"; }\n" +
                       dump);
  }
  // The arguments of each call so far.
  QList<QStringList> Calls() {
    QList<QStringList> calls;
    QStringList call;
    for (const QString& line : QString::fromUtf8(FileBytes(ExeDir() + "/calls")).split('\n')) {
      if (line == "--") {
        calls << call;
        call.clear();
      } else if (!line.isEmpty()) {
        call << line;
      }
    }
    return calls;
  }
  QStringList Rows() {
    QStringList rows;
    for (QComboBox* box : c().cbbTxt) rows << box->currentText();
    return rows;
  }
  QStringList Identifications() {
    QStringList texts;
    for (QLineEdit* edit : c().edCbTxt) texts << edit->text();
    return texts;
  }
  // Starts the window on the data folder and picks the menu item with the
  // book folder as the folder dialog's answer.
  void StartAndTrigger() {
    Start();
    form().OpenProfileFolder(data_);
    folderAnswers_.push_back(book_);
    c().mnEBDump->trigger();
  }
  bool WaitForTheRun() {
    return WaitUntil([&] { return !form().IsBookDumpRunning(); }, 20000);
  }
  QProgressDialog* Progress() { return form().findChild<QProgressDialog*>("dlgBookDump"); }

  const QStringList kOldRows = {"01.txt", "02.txt", "03.txt", "04.txt", "06.txt", "07.txt", ""};
  QString book_;
  QString data_;
};

TEST_F(BookDumpTest, OneSubbookFillsTheRowsWithTheDumpsInTheOrderPrinted) {
  FakeBookDump(
      "for n in 00 05 0A 91; do\n"
      "  echo \"progress: 1/4 $n.txt 50%\" >&2\n"
      "  put $n.txt\n"
      "done\n");
  StartAndTrigger();
  // Found beside the window: the item is there, with the dumper's icon.
  EXPECT_TRUE(c().mnEBDump->isVisible());
  EXPECT_TRUE(c().mnEBDump->isEnabled());
  EXPECT_FALSE(c().mnEBDump->icon().isNull());
  ASSERT_EQ(Rows(), kOldRows);

  ASSERT_TRUE(WaitForTheRun());
  EXPECT_EQ(errors_, QStringList());
  EXPECT_EQ(folderTitles_, QStringList({"EPWING の本のフォルダを選択"}));
  EXPECT_TRUE(choiceRequests_.isEmpty());  // one subbook: nothing to ask
  EXPECT_EQ(Calls(), QList<QStringList>({{"--list", book_},
                                         {book_, "--subbook", "1", "--out", data_}}));
  // 0A.txt is filled in although the two-digit filter does not offer it.
  EXPECT_EQ(Rows(), QStringList({"00.txt", "05.txt", "0A.txt", "91.txt", "", "", ""}));
  EXPECT_EQ(Identifications(),
            QStringList({"[ID=00:fake] ", "[ID=05:fake] ", "[ID=0A:fake] ", "[ID=91:fake] ", "",
                         "", ""}));
  EXPECT_EQ(c().cbbTxt[0]->findText("0A.txt"), -1);
  const QStringList log = LogEntries();
  for (const QString& step : {"bookdump --list " + book_,
                              "bookdump " + book_ + " --subbook 1 --out " + data_,
                              QString("bookdump: 終了コード 0"), QString("0A.txt")}) {
    EXPECT_TRUE(log.contains(step)) << step.toStdString();
  }
  // The rows are the job's: they are what the profile keeps.
  Close();
  EXPECT_TRUE(FileBytes(data_ + "/profile.gmq").contains("text-3=0A.txt\r\ntext-4=91.txt\r\ntext-5=\r\n"));
}

TEST_F(BookDumpTest, SeveralSubbooksAskWhichAndACancelDumpsNothing) {
  WriteFile(book_ + "/list.txt",
            "1\tedict\tＥＤＩＣＴ和英辞典\n2\tkanji\t漢字\nbroken line\n3\tnames\t人名\n");
  FakeBookDump("put 00.txt\n");
  choiceAnswers_.push_back(2);
  StartAndTrigger();
  ASSERT_TRUE(WaitForTheRun());
  ASSERT_EQ(choiceRequests_.size(), 1);
  EXPECT_EQ(choiceRequests_[0].title, "副本の選択");
  EXPECT_EQ(choiceRequests_[0].items,
            QStringList({"1: ＥＤＩＣＴ和英辞典 (edict)", "2: 漢字 (kanji)", "3: 人名 (names)"}));
  EXPECT_EQ(Calls().value(1), QStringList({book_, "--subbook", "3", "--out", data_}));
  EXPECT_EQ(Rows(), QStringList({"00.txt", "", "", "", "", "", ""}));
  EXPECT_TRUE(LogEntries().contains("bookdump --list: broken line"));

  // The second time the question is cancelled: only the list was asked for.
  form().OpenProfileFolder(MakeFolder("other"));
  form().OpenProfileFolder(data_);
  const QStringList before = Rows();
  folderAnswers_.push_back(book_);
  c().mnEBDump->trigger();  // no choice answer queued: cancelled
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_EQ(Calls().size(), 3);
  EXPECT_EQ(Calls().value(2), QStringList({"--list", book_}));
  EXPECT_EQ(Rows(), before);

  // Cancelling the folder dialog starts nothing at all.
  c().mnEBDump->trigger();
  EXPECT_FALSE(form().IsBookDumpRunning());
  EXPECT_EQ(Calls().size(), 3);
  EXPECT_EQ(errors_, QStringList());
}

TEST_F(BookDumpTest, UnreadablePagesAreShownAfterTheRowsAreFilled) {
  FakeBookDump(
      "put 00.txt\n"
      "echo 'bookdump: 00.txt: ページ 12 を読めません' >&2\n"
      "put 91.txt\n"
      "exit 3\n");
  StartAndTrigger();
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_EQ(Rows(), QStringList({"00.txt", "91.txt", "", "", "", "", ""}));
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], "ダンプは作成しましたが、読めないページがありました。\n"
                        "bookdump: 00.txt: ページ 12 を読めません");
}

TEST_F(BookDumpTest, FailuresAreShownAndTheRowsStayAsTheyWere) {
  struct Case {
    const char* what;
    const char* list;  // the book's list.txt; nullptr for none
    QByteArray dump;   // the fake's dump part
    QString error;
  };
  const Case cases[] = {
      {"the list fails", nullptr, "put 00.txt\n", "bookdump: " + book_ + ": not an EPWING book"},
      {"not a book", "1\tedict\tE\n",
       "echo 'bookdump: not an EPWING book: no CATALOGS' >&2; exit 1\n",
       "bookdump: not an EPWING book: no CATALOGS"},
      {"half written, then an error", "1\tedict\tE\n",
       "put 00.txt; echo 'progress: 2/2 05.txt 10%' >&2;"
       " echo 'bookdump: honmon: file is truncated' >&2; exit 1\n",
       "bookdump: honmon: file is truncated"},
      {"silent bad usage", "1\tedict\tE\n", "exit 2\n", "bookdump が終了コード 2 で終わりました。"},
      {"died by a signal", "1\tedict\tE\n", "put 00.txt; kill -KILL $$\n",
       "bookdump が異常終了しました。"},
      {"nothing written", "1\tedict\tE\n", "exit 0\n", "bookdump はダンプを作成しませんでした。"},
      {"no subbook listed", "garbage\n", "put 00.txt\n", "副本が見つかりません: " + book_},
  };
  FakeBookDump("");  // found at the start; each case rewrites it
  Start();
  form().OpenProfileFolder(data_);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QFile::remove(book_ + "/list.txt");
    if (row.list) WriteFile(book_ + "/list.txt", row.list);
    FakeBookDump(row.dump);
    errors_.clear();
    folderAnswers_.push_back(book_);
    c().mnEBDump->trigger();
    ASSERT_TRUE(WaitForTheRun());
    EXPECT_EQ(errors_, QStringList({row.error}));
    EXPECT_EQ(Rows(), kOldRows);
  }
}

// The fake's dump part for a run that stops half way, after 00.txt, until
// the test writes "go" into the book folder. It answers SIGTERM as
// bookdump does: temporary files removed, then dead by the signal.
const QByteArray kWaitingDump =
    "trap 'echo > \"$book/terminated\"; rm -f \"$out\"/*.tmp; trap - TERM; kill -TERM $$' TERM\n"
    "echo 'progress: 1/2 00.txt 0%' >&2\n"
    "put 00.txt\n"
    "echo 'progress: 1/2 00.txt 100%' >&2\n"
    "echo 'progress: 2/2 05.txt 50%' >&2\n"
    "echo half > \"$out/05.txt.tmp\"\n"
    "while [ ! -e \"$book/go\" ]; do sleep 0.05 & wait $!; done\n"
    "mv \"$out/05.txt.tmp\" \"$out/05.txt\"; echo 05.txt\n";

TEST_F(BookDumpTest, CancelTerminatesBookdumpAndFillsNothing) {
  FakeBookDump(kWaitingDump);
  StartAndTrigger();
  QProgressDialog* dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = Progress();
    return dialog && dialog->isVisible() &&
           dialog->findChild<QLabel*>("lbBookDump")->text() ==
               "ダンプを作成しています: 05.txt (2/2)";
  })) << LogEntries().join('|').toStdString();
  // Modal to the window, fed from the progress lines, and named for a
  // screen reader.
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  auto* bar = dialog->findChild<QProgressBar*>("pbBookDump");
  EXPECT_EQ(bar->maximum(), 200);
  EXPECT_EQ(bar->value(), 150);
  auto* cancel = dialog->findChild<QPushButton*>("btnBookDumpCancel");
  for (QWidget* part : {static_cast<QWidget*>(dialog), static_cast<QWidget*>(bar),
                        static_cast<QWidget*>(cancel),
                        static_cast<QWidget*>(dialog->findChild<QLabel*>("lbBookDump"))}) {
    EXPECT_FALSE(part->accessibleName().isEmpty()) << part->objectName().toStdString();
  }
  EXPECT_EQ(cancel->text(), "中止");

  cancel->click();
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_TRUE(QFile::exists(book_ + "/terminated"));
  EXPECT_FALSE(QFile::exists(data_ + "/05.txt.tmp"));
  EXPECT_EQ(Rows(), kOldRows);
  EXPECT_EQ(errors_, QStringList());
  EXPECT_TRUE(LogEntries().contains("bookdump: 中止しました"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Progress(), nullptr);  // gone with its run

  // The item works again.
  c().mnEBDump->trigger();
  EXPECT_EQ(folderTitles_.size(), 2);
}

TEST_F(BookDumpTest, ASlowBookShowsTheDialogWhileItIsReadAndCanBeCancelled) {
  FakeBookDump("put 00.txt\n");
  WriteFile(book_ + "/slow-list", "");
  StartAndTrigger();
  QProgressDialog* dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = Progress();
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->findChild<QLabel*>("lbBookDump")->text(), "本の中を調べています…");
  dialog->findChild<QPushButton*>("btnBookDumpCancel")->click();
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_TRUE(QFile::exists(book_ + "/terminated"));
  EXPECT_EQ(Calls(), QList<QStringList>({{"--list", book_}}));  // no dump asked for
  EXPECT_TRUE(choiceRequests_.isEmpty());
  EXPECT_EQ(Rows(), kOldRows);
  EXPECT_EQ(errors_, QStringList());
}

TEST_F(BookDumpTest, AnotherDataFolderOpenedMeanwhileKeepsItsRows) {
  FakeBookDump(kWaitingDump);
  const QString other = MakeFolder("other");
  WriteFile(other + "/09.txt", "[ID=09:other] x\r\n");
  StartAndTrigger();
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(data_ + "/05.txt.tmp"); }));
  // A path handed over by a second start opens a folder while the dump runs.
  form().OpenProfileFolder(other);
  WriteFile(book_ + "/go", "");
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_EQ(Rows(), QStringList({"09.txt", "", "", "", "", "", ""}));
  EXPECT_EQ(errors_, QStringList({"ダンプは " + data_ + " に作成されました。"}));
  EXPECT_TRUE(QFile::exists(data_ + "/05.txt"));
}

TEST_F(BookDumpTest, ClosingTheWindowEndsARunningDump) {
  FakeBookDump(kWaitingDump);
  StartAndTrigger();
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(data_ + "/05.txt.tmp"); }));
  Close();
  EXPECT_TRUE(QFile::exists(book_ + "/terminated"));
  EXPECT_FALSE(QFile::exists(data_ + "/05.txt.tmp"));
}

TEST_F(BookDumpTest, AnOutsideEbdumpOnPathComesFirst) {
  FakeBookDump("put 00.txt\n");
  const QString prefix = MakeFolder("prefix");
  MakeExecutable(prefix + "/bin/ebdump", "#!/bin/sh\ntouch \"$PWD/ebdump-ran\"\n");
  ScopedEnv path("PATH", (prefix + "/bin:/usr/bin:/bin").toUtf8());
  StartAndTrigger();
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(data_ + "/ebdump-ran"); }, 5000));
  EXPECT_FALSE(form().IsBookDumpRunning());
  EXPECT_TRUE(folderTitles_.isEmpty());
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_EQ(Rows(), kOldRows);
}

TEST_F(BookDumpTest, WithoutEitherDumperTheItemDoesNothing) {
  StartAndTrigger();
  EXPECT_TRUE(c().mnEBDump->icon().isNull());
  EXPECT_FALSE(form().IsBookDumpRunning());
  EXPECT_TRUE(folderTitles_.isEmpty());
}

// ---------------------------------------------------------------------------
// The real bookdump on a small book made with FreePWING.

#ifdef BOOKDUMP_EXE
TEST_F(BookDumpTest, RealBookdumpOnATestBook) {
  if (QStandardPaths::findExecutable("fpwmake").isEmpty() ||
      !QFile::exists("/usr/share/edict/edict")) {
    GTEST_SKIP() << "FreePWING or EDICT is not installed";
  }
  const QString books = MakeFolder("testbook");
  QProcess make;
  make.start("sh", {QStringLiteral(BOOKDUMP_TEST_BOOK_SCRIPT), books, "200"});
  ASSERT_TRUE(make.waitForFinished(60000));
  ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  book_ = books + "/plain";
  ASSERT_TRUE(QFile::copy(QStringLiteral(BOOKDUMP_EXE), ExeDir() + "/bookdump"));
  StartAndTrigger();
  ASSERT_TRUE(WaitForTheRun());
  EXPECT_EQ(errors_, QStringList());
  const QStringList rows = Rows();
  EXPECT_EQ(rows[0], "00.txt");
  for (int row = 0; row < 7 && !rows[row].isEmpty(); ++row) {
    const QByteArray dump = FileBytes(data_ + "/" + rows[row]);
    EXPECT_TRUE(dump.startsWith("[ID=" + rows[row].left(2).toLatin1())) << rows[row].toStdString();
  }
}
#endif

}  // namespace
}  // namespace wgmq::test
