// Takes a picture of every tab of the real main window, and of its menus,
// on whatever display it is given (Xvfb in scripts/screenshots.sh):
//
//   wgmq_screenshots OUTPUT-FOLDER [SAMPLE-BOOK CONVERTER [EPWING-BOOK BOOKDUMP]]
//
// The window runs on a program folder of its own, so no settings of the
// user are read or written. With a sample book (a folder of dumps) and a
// converter, the main tab is also taken with a copy of the book open, its
// rows filled and the converter in the first slot, as a user sees it
// before pressing "実行". With an EPWING book and bookdump as well, the
// EBDump item's flow is taken on a copy of the book: the subbook choice,
// the progress dialog, the rows bookdump filled and the warning of a run
// with unreadable pages. The real bookdump fills the rows; the choice, the
// progress and the warning need a book of several subbooks, a dump slow
// enough to be seen and damaged pages, so a small sh script stands in for
// bookdump there, printing what bookdump prints.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "frontend/forms/message_form.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/translations.h"
#include "frontend/shell/main_window.h"
#include "frontend/shell/version.h"

namespace {

bool Save(const QPixmap& picture, const QString& path) {
  if (!picture.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

QPixmap GrabScreenArea(const QRect& area) {
  QTest::qWait(300);  // let the window system draw
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                      area.height());
}

// The picture of a dialog over the window it belongs to.
QPixmap GrabOver(const QWidget& window, const QWidget& dialog) {
  return GrabScreenArea(window.frameGeometry().united(dialog.frameGeometry()));
}

// Runs `answer` on the modal dialog `which` accepts once it is open (the
// progress dialog is modal too). Its exec() holds the code that opened
// it, so the answer comes from a timer.
void WhenModalOpen(QObject* owner, std::function<bool(const QWidget&)> which,
                   std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer(owner);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, which, answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible() || !which(*dialog)) return;
    poll->stop();
    poll->deleteLater();
    answer(dialog);
  });
  poll->start(20);
}

// Puts an executable sh script where the window looks for bookdump.
void WriteBookDump(const QString& path, const QByteArray& script) {
  QFile::remove(path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script) < 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  }
  file.close();
  file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A stand-in for `bookdump --list` of a book of three subbooks.
const QByteArray kThreeSubbooks =
    "if [ \"$1\" = --list ]; then\n"
    "  printf '1\\tkokugo\\t国語辞典 第二版\\n2\\twaei\\t和英辞典\\n3\\tkanji\\t漢字源\\n'\n"
    "  exit 0\n"
    "fi\n";

// A stand-in for a slow dump: bookdump's progress lines for the seven dumps
// of a book, up to the middle of the fourth, where it waits to be ended.
const QByteArray kSlowDump =
    "for d in 1:00 2:04 3:05; do\n"
    "  echo \"progress: ${d%%:*}/7 ${d#*:}.txt 0%\" >&2; sleep 0.05\n"
    "  echo \"progress: ${d%%:*}/7 ${d#*:}.txt 100%\" >&2\n"
    "done\n"
    "echo 'progress: 4/7 0A.txt 0%' >&2; sleep 0.05\n"
    "echo 'progress: 4/7 0A.txt 60%' >&2\n"
    "while :; do sleep 0.1 & wait $!; done\n";

// A stand-in for a run over damaged pages: the dumps the real bookdump has
// just written, named as bookdump names them, with its warnings and status.
const QByteArray kDumpWithWarnings =
    "if [ \"$1\" = --list ]; then printf '1\\tedict\\tＥＤＩＣＴ和英辞典\\n'; exit 0; fi\n"
    "for n in 00 04 05 0A 81 90 91; do echo $n.txt; done\n"
    "echo 'bookdump: 00.txt: [00000002:07F3]: the target of a reference is no decimal position' >&2\n"
    "echo 'bookdump: 91.txt: block [00000008:0000]: entry 4 at offset 212 runs past the end of the "
    "page' >&2\n"
    "exit 3\n";

bool WaitFor(const std::function<bool()>& done, const char* what, int timeoutMs = 20000) {
  if (QTest::qWaitFor(done, timeoutMs)) return true;
  std::fprintf(stderr, "timed out waiting for %s\n", what);
  return false;
}

// The EBDump item's flow on a copy of `epwingBook`, dumped into a new data
// folder under `scratch`. `bookDumpPath` is where the window found
// bookdump; the real one at `realBookDump` is copied there when its turn
// comes.
bool TakeBookDumpFlow(wgmq::TForm1& form, const QString& out, const QString& scratch,
                      const QString& epwingBook, const QString& bookDumpPath,
                      const QString& realBookDump) {
  if (!form.controls().lbEbdumpDir->text().isEmpty()) {
    // The item would start the outside EBDump instead.
    std::fprintf(stderr, "an EBDump is installed: no pictures of bookdump\n");
    return true;
  }
  bool ok = true;
  const QString book = scratch + QStringLiteral("/EPWING の本");
  for (QDirIterator it(epwingBook, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString from = it.next();
    const QString to = book + u'/' + QDir(epwingBook).relativeFilePath(from);
    QDir().mkpath(QFileInfo(to).path());
    ok &= QFile::copy(from, to);
  }
  const QString data = scratch + QStringLiteral("/和英辞典");
  QDir().mkpath(data);
  form.controls().pgcMain->setCurrentIndex(0);
  form.OpenProfileFolder(data);
  wgmq::SetFolderDialogHook([book](const wgmq::FolderRequest&) { return book; });
  const auto running = [&form] { return form.IsBookDumpRunning(); };

  // A book of three subbooks: the choice, then a dump slow enough to show.
  WriteBookDump(bookDumpPath, kThreeSubbooks + kSlowDump);
  const auto isChoice = [](const QWidget& dialog) {
    return dialog.objectName() == QStringLiteral("dlgChoice");
  };
  WhenModalOpen(&form, isChoice, [&](QWidget* dialog) {
    ok &= Save(GrabOver(form, *dialog), out + "/7-bookdump-choice.png");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  form.controls().mnEBDump->trigger();
  QProgressDialog* progress = nullptr;
  ok &= WaitFor(
      [&] {
        progress = form.findChild<QProgressDialog*>(QStringLiteral("dlgBookDump"));
        return progress && progress->isVisible() &&
               progress->findChild<QProgressBar*>(QStringLiteral("pbBookDump"))->value() == 360;
      },
      "the progress dialog");
  if (progress && progress->isVisible()) {
    ok &= Save(GrabOver(form, *progress), out + "/8-bookdump-progress.png");
    progress->findChild<QPushButton*>(QStringLiteral("btnBookDumpCancel"))->click();
  }
  ok &= WaitFor([&] { return !running(); }, "the cancelled dump to end");

  // The real bookdump on the sample book, which has one subbook: nothing
  // to choose, and the rows filled with its seven dumps.
  QStringList messages;
  wgmq::SetErrorMessageHook([&messages](const QString& text) { messages << text; });
  QFile::remove(bookDumpPath);
  ok &= QFile::copy(realBookDump, bookDumpPath);
  form.controls().mnEBDump->trigger();
  ok &= WaitFor([&] { return !running(); }, "bookdump");
  wgmq::SetErrorMessageHook({});
  QStringList rows;
  for (QComboBox* row : form.controls().cbbTxt) rows << row->currentText();
  const QStringList expected = {"00.txt", "04.txt", "05.txt", "0A.txt", "81.txt", "90.txt", "91.txt"};
  if (!messages.isEmpty() || rows != expected) {
    std::fprintf(stderr, "bookdump filled the rows with %s; it said: %s\n",
                 qPrintable(rows.join(u' ')), qPrintable(messages.join(u'\n')));
    ok = false;
  }
  ok &= Save(GrabScreenArea(form.frameGeometry()), out + "/9-main-after-bookdump.png");

  // The warning the window shows when bookdump could not read some pages.
  WriteBookDump(bookDumpPath, kDumpWithWarnings);
  bool warned = false;
  const auto isMessage = [](const QWidget& dialog) { return dialog.inherits("QMessageBox"); };
  WhenModalOpen(&form, isMessage, [&](QWidget* box) {
    warned = true;
    ok &= Save(GrabOver(form, *box), out + "/10-bookdump-warning.png");
    static_cast<QDialog*>(box)->accept();
  });
  form.controls().mnEBDump->trigger();
  ok &= WaitFor([&] { return warned && !running(); }, "the warning");
  wgmq::SetFolderDialogHook({});
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: wgmq_screenshots OUTPUT-FOLDER [SAMPLE-BOOK CONVERTER [EPWING-BOOK "
                 "BOOKDUMP]]\n");
    return 2;
  }
  wgmq::InstallJapaneseTranslations(&app);
  // Taken before the window makes its data folder the current one.
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString sampleBook = argc >= 4 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
  const QString converter = argc >= 4 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath() : QString();
  const QString epwingBook = argc == 6 ? QDir(QString::fromLocal8Bit(argv[4])).absolutePath() : QString();
  const QString bookDump = argc == 6 ? QFileInfo(QString::fromLocal8Bit(argv[5])).absoluteFilePath() : QString();
  QDir().mkpath(out);
  QTemporaryDir programFolder;
  // The window registers the profile type and reads the desktop at every
  // start: here in folders of its own, not the user's.
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString folder = programFolder.path() + u'/' + QString::fromLatin1(name).toLower();
    QDir().mkpath(folder);
    qputenv(name, folder.toUtf8());
  }
  // The window looks for bookdump beside itself once, at its start.
  const QString bookDumpPath = programFolder.path() + QStringLiteral("/bookdump");
  if (argc == 6) WriteBookDump(bookDumpPath, "exit 2\n");
  wgmq::StartInfo start;
  start.exeDir = programFolder.path();
  start.exePath = start.exeDir + QStringLiteral("/wgmq");
  start.version = wgmq::ReadVersionInfo();
  wgmq::TForm1 form(start);
  form.move(20, 20);
  form.show();
  form.controls().btnDebug->click();  // the debug tab too
  if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "window not shown\n");

  bool ok = true;
  const char* names[] = {"1-main", "2-debug", "3-version", "4-options"};
  QTabWidget* tabs = form.controls().pgcMain;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    ok &= Save(GrabScreenArea(form.frameGeometry()), out + u'/' + names[i] + ".png");
  }
  // The hidden message, as its code typed into the delay box shows it.
  form.controls().edExecDelay->setText(QStringLiteral("4862"));
  if (form.Form2->isVisible()) {
    ok &= Save(GrabScreenArea(form.Form2->frameGeometry()), out + "/6-message.png");
    form.Form2->close();
  }
  tabs->setCurrentIndex(0);
  QTemporaryDir data;
  if (argc >= 4) {
    const QString book = data.path() + QStringLiteral("/EPWING辞書");
    QDir().mkpath(book);
    const QDir sample(sampleBook);
    for (const QString& name : sample.entryList({QStringLiteral("??.txt")}, QDir::Files)) {
      QFile::copy(sample.filePath(name), book + u'/' + name);
    }
    form.AssignScriptExe(form.ScriptEdits[0], converter);
    form.OpenProfileFolder(book);
    form.DumpCombos[6]->setEditText(QStringLiteral("0A.txt"));
    form.cbTxt1Change(6);
    ok &= Save(GrabScreenArea(form.frameGeometry()), out + "/5-main-with-book.png");
  }
  for (QMenu* menu : {form.findChild<QMenu*>("mnFile"), form.findChild<QMenu*>("mnHelp")}) {
    menu->popup(form.mapToGlobal(QPoint(0, 0)) +
                form.menuBar()->actionGeometry(menu->menuAction()).bottomLeft());
    if (!QTest::qWaitForWindowExposed(menu)) std::fprintf(stderr, "menu not shown\n");
    const QRect area = form.frameGeometry().united(menu->geometry());
    ok &= Save(GrabScreenArea(area), out + "/menu-" + menu->objectName() + ".png");
    menu->hide();
  }
  if (argc == 6) ok &= TakeBookDumpFlow(form, out, data.path(), epwingBook, bookDumpPath, bookDump);
  form.close();
  return ok ? 0 : 1;
}
