// Paths handed to the window: dropped on it, given as the first argument,
// or forwarded by a second start. The first path decides which folder
// opens; every path is offered to the script slots.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include "frontend/job/dump_list.h"
#include "frontend/job/output_name.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

bool IsProfilePath(const QString& path) {
  // The extension exactly as written: "X.GMQ" is no profile.
  const QString name = LastPathElement(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 && name.mid(dot) == QStringLiteral(".gmq") && QFileInfo(path).isFile();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedLocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = DroppedLocalPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  FilesDropped(paths);
}

void TForm1::FilesDropped(const QStringList& paths) {
  for (const QString& path : paths) AddDebugLog(path);
  AnalyseDroppedPaths(paths);
}

void TForm1::AnalyseDroppedPaths(const QStringList& paths) {
  if (paths.isEmpty()) return;
  QString first = paths.first();
  AddDebugLog(first + QStringLiteral("-DropAnalyze"));
  if (IsProfilePath(first)) {
    OpenProfileFolder(FolderPart(first));
  } else {
    if (QFileInfo(first).isFile()) first = FolderPart(first);
    QString error;
    const bool dumps = IsDumpFolder(first, &error);
    if (!error.isEmpty()) {
      ShowErrorMessage(this, error);
      return;
    }
    if (dumps) OpenProfileFolder(first);
  }
  ScanScriptExes(paths);
}

}  // namespace wgmq
