// GoogleTest with a QApplication: the window tests need one, on the
// offscreen platform unless a display is given. Each test process gets its
// own runtime and temporary folders, so that parallel tests never share a
// lock file or a socket, and a home, configuration and data folder of its
// own, so that no test touches the user's desktop (the window registers
// the profile file type and reads the desktop folder at every start).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "frontend/platform/translations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("TMPDIR", runtime.path().toUtf8());
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString folder = runtime.path() + u'/' + QString::fromLatin1(name).toLower();
    QDir().mkpath(folder);
    qputenv(name, folder.toUtf8());
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  wgmq::InstallJapaneseTranslations(&app);
  return RUN_ALL_TESTS();
}
