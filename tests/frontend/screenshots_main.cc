// Takes a picture of every tab of the real main window, and of its menus,
// on whatever display it is given (Xvfb in scripts/screenshots.sh):
//
//   wgmq_screenshots OUTPUT-FOLDER [SAMPLE-BOOK CONVERTER]
//
// The window runs on a program folder of its own, so no settings of the
// user are read or written. With a sample book (a folder of dumps) and a
// converter, the main tab is also taken with a copy of the book open, its
// rows filled and the converter in the first slot, as a user sees it
// before pressing "実行".
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "frontend/forms/message_form.h"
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: wgmq_screenshots OUTPUT-FOLDER [SAMPLE-BOOK CONVERTER]\n");
    return 2;
  }
  wgmq::InstallJapaneseTranslations(&app);
  // Taken before the window makes its data folder the current one.
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString sampleBook = argc == 4 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
  const QString converter = argc == 4 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath() : QString();
  QDir().mkpath(out);
  QTemporaryDir programFolder;
  // The window registers the profile type and reads the desktop at every
  // start: here in folders of its own, not the user's.
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString folder = programFolder.path() + u'/' + QString::fromLatin1(name).toLower();
    QDir().mkpath(folder);
    qputenv(name, folder.toUtf8());
  }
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
  if (argc == 4) {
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
  form.close();
  return ok ? 0 : 1;
}
