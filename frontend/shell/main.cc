// Program entry: the running instance shows the window; a second start
// hands its first argument to the running one and ends.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <optional>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/forward_message.h"
#include "frontend/platform/program_paths.h"
#include "frontend/platform/termination.h"
#include "frontend/platform/single_instance.h"
#include "frontend/platform/translations.h"
#include "frontend/shell/main_window.h"
#include "frontend/shell/version.h"

int main(int argc, char** argv) {
  using namespace wgmq;
  const TVersion version = ReadVersionInfo();
  InstanceLock lock;
  if (!lock.TryAcquire()) {
    // Forwarding role: no window of its own. When no window answers (not
    // shown yet, another version) the argument is lost, silently.
    QCoreApplication app(argc, argv);
    // The running instance has another current folder: a relative path is
    // made absolute here, where it means what the user meant.
    std::optional<QByteArray> argument = ForwardedArgument(argc, argv);
    if (argument && !argument->isEmpty() && !argument->startsWith('/')) {
      argument = QFile::encodeName(QDir::current().absoluteFilePath(QFile::decodeName(*argument)));
    }
    ForwardToRunningInstance(ForwardSocketPath(QStringLiteral("TForm1"), VersionedCaption(version)),
                             argument);
    return 0;
  }

  QApplication app(argc, argv);
  InstallJapaneseTranslations(&app);
  StartInfo start;
  start.exePath = ExecutablePath();
  if (start.exePath.isEmpty()) start.exePath = QFile::decodeName(argv[0]);
  start.exeDir = ProgramFolder(start.exePath);
  // Made absolute before the window makes its data folder the current one.
  for (int i = 1; i < argc; ++i) {
    const QString argument = QFile::decodeName(argv[i]);
    start.arguments << (argument.isEmpty() ? argument : QDir::current().absoluteFilePath(argument));
  }
  start.version = version;
  start.listenForForwarding = true;
  SetApplicationTitle(ApplicationTitle(start.exePath));
  QApplication::setApplicationName(ApplicationTitle(start.exePath));

  TForm1 form(start);
  // Ended by the session or by `kill`: close as the title bar's button
  // does, so that the profile and the settings are saved.
  CloseOnTerminationSignal(&form);
  form.show();
  return app.exec();
}
