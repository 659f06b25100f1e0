/*
 * Turns names into output file names and fills the output box from three sources: the default-name
 * button, the file dialog and files dropped on the box. Each of these passes its name through
 * MakeOutputName. Drops are caught by an event filter owned by the edit, which hands the local
 * paths to TForm1::OutputNameDropped. RemoveOutputNameDrops only acts after InstallOutputNameDrops
 * has set outputDrops_.
 */
#include "frontend/job/output_name.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QString MakeOutputName(const QString& name) {
  const qsizetype slash = name.lastIndexOf(u'/');
  const qsizetype dot = name.lastIndexOf(u'.');
  // The dot counts only after the last slash. For "a/b.dat", dot 3 > slash 1 gives "a/b.txt". For
  // "v.1/readme", dot 1 < slash 3 gives "v.1/readme.txt". With neither character present, both
  // indexes are -1, so the whole name is kept.
  QString result = (dot > slash ? name.left(dot) : name) + QStringLiteral(".txt");
  result.replace(QChar(0x3000), u'_');
  result.replace(u' ', u'_');
  return result;
}

QStringList DroppedLocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

namespace {

// Files dropped on the output box name the output; the box takes nothing
// else by drag and drop (its own handling would paste the file's URL).
class OutputNameDrops : public QObject {
 public:
  // Parented to the edit, so the filter is deleted along with it.
  OutputNameDrops(QLineEdit* edit, std::function<void(const QStringList&)> onDrop)
      : QObject(edit), onDrop_(std::move(onDrop)) {
    setObjectName(QStringLiteral("outputNameDrops"));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Enter and move must both be accepted, or the drop is never delivered. Returning false for
    // drags without local files leaves them to the edit's own handling.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (DroppedLocalPaths(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = DroppedLocalPaths(drop->mimeData());
      if (paths.isEmpty()) return false;
      drop->acceptProposedAction();
      onDrop_(paths);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const QStringList&)> onDrop_;
};

}  // namespace

void TForm1::edDefaultOutnameChange() {
  c_.btnDefaultOutname->setToolTip(c_.edDefaultOutname->text());
  c_.btnDefaultOutname->setAccessibleDescription(c_.edDefaultOutname->text());
}

void TForm1::btnDefaultOutnameClick() {
  const QString name = MakeOutputName(c_.edDefaultOutname->text());
  if (!name.isEmpty()) c_.edOutput->setText(name);
}

void TForm1::btnOutnameSelectClick() {
  OpenFileRequest request;
  request.initialFolder = DataFolder;
  request.title = QStringLiteral("出力ファイル選択");
  request.filter = QStringLiteral("*.txt（テキスト）|*.txt|all[*.*]|*.*");
  const std::optional<QString> chosen = RunOpenFileDialog(this, request);
  // Only the name counts: the output always goes to the data folder.
  if (chosen && QFileInfo::exists(*chosen)) {
    c_.edOutput->setText(MakeOutputName(LastPathElement(*chosen)));
  }
  // Restores the data folder as the current folder, whether or not a file was chosen.
  QDir::setCurrent(DataFolder);
}

void TForm1::OutputNameDropped(const QStringList& paths) {
  // Every path overwrites the box in turn, so the last dropped file wins.
  for (const QString& path : paths) c_.edOutput->setText(MakeOutputName(LastPathElement(path)));
}

void TForm1::InstallOutputNameDrops() {
  outputDrops_ = new OutputNameDrops(
      c_.edOutput, [this](const QStringList& paths) { OutputNameDropped(paths); });
  c_.edOutput->installEventFilter(outputDrops_);
  // Without this, the edit gets no drag events for the filter to see.
  c_.edOutput->setAcceptDrops(true);
}

void TForm1::RemoveOutputNameDrops() {
  if (outputDrops_) c_.edOutput->removeEventFilter(outputDrops_);
}

}  // namespace wgmq
