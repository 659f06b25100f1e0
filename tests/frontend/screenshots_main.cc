// Takes a picture of every tab of the real main window, and of its menus,
// on whatever display it is given (Xvfb in scripts/screenshots.sh):
//
//   wgmq_screenshots OUTPUT-FOLDER
//
// The window runs on a program folder of its own, so no settings of the
// user are read or written.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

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
  if (argc != 2) {
    std::fprintf(stderr, "usage: wgmq_screenshots OUTPUT-FOLDER\n");
    return 2;
  }
  wgmq::InstallJapaneseTranslations(&app);
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  QTemporaryDir programFolder;
  wgmq::StartInfo start;
  start.exeDir = programFolder.path();
  start.exePath = start.exeDir + QStringLiteral("/wgmq");
  start.version = wgmq::ReadVersionInfo();
  wgmq::TForm1 form(start);
  form.move(20, 20);
  form.show();
  form.controls().btnDebug->click();  // the debug tab too
  QTest::qWaitForWindowExposed(&form);

  bool ok = true;
  const char* names[] = {"1-main", "2-debug", "3-version", "4-options"};
  QTabWidget* tabs = form.controls().pgcMain;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    ok &= Save(GrabScreenArea(form.frameGeometry()), out + u'/' + names[i] + ".png");
  }
  tabs->setCurrentIndex(0);
  for (QMenu* menu : {form.findChild<QMenu*>("mnFile"), form.findChild<QMenu*>("mnHelp")}) {
    menu->popup(form.mapToGlobal(QPoint(0, 0)) +
                form.menuBar()->actionGeometry(menu->menuAction()).bottomLeft());
    QTest::qWaitForWindowExposed(menu);
    const QRect area = form.frameGeometry().united(menu->geometry());
    ok &= Save(GrabScreenArea(area), out + "/menu-" + menu->objectName() + ".png");
    menu->hide();
  }
  form.close();
  return ok ? 0 : 1;
}
