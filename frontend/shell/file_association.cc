// The ".gmq" profile file type: registered while the option is on, so that
// opening a profile in the file manager starts the window with its path.
#include <QCheckBox>
#include <QFileInfo>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/file_association.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

void TForm1::cbExtLinkClick() {
  const QString dataHome = DataHome();
  if (!c_.cbExtLink->isChecked()) {
    UnregisterProfileType(dataHome);
    return;
  }
  // The icon installed with the program; the icon theme's name otherwise.
  QString icon = JoinPath(FolderPart(FolderPart(ExePath)),
                          QStringLiteral("share/icons/hicolor/scalable/apps/wgmq.svg"));
  if (!QFileInfo::exists(icon)) icon = QStringLiteral("wgmq");
  bool changed = false;
  QString error;
  // Start-up goes on after a refused write: the message names the file,
  // and the window works without the association.
  if (!RegisterProfileType(dataHome, ExePath, icon, &changed, &error)) {
    ShowErrorMessage(this, error);
  }
}

}  // namespace wgmq
