// GoogleTest with a QApplication: the window tests need one, on the
// offscreen platform unless a display is given. Each test process gets its
// own runtime and temporary folders, so that parallel tests never share a
// lock file or a socket.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "frontend/platform/translations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("TMPDIR", runtime.path().toUtf8());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  wgmq::InstallJapaneseTranslations(&app);
  return RUN_ALL_TESTS();
}
