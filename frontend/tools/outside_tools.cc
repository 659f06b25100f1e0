/*
 * Finds and starts the helper programs around a conversion. DetectTools looks up MeCab and EBDump
 * on PATH, shows each install folder, records the EBDump and bookdump paths, and picks the EBDump
 * item's icon. mnEBDumpClick keeps the same precedence: an outside EBDump first, then the built-in
 * dumper. The dictionary tool's path lives in a text box, which a file dialog fills when it names
 * no file.
 */
#include "frontend/tools/outside_tools.h"

#include <QAction>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/shell/main_window.h"
#include "frontend/tools/book_dump.h"

namespace wgmq {

QString QuotedPathAtStart(const QString& text) {
  if (!text.startsWith(u'"')) return QString();
  QString path;
  // Scanning starts after the opening quote, and with no closing quote the rest of the text is the
  // path: "\"a\"\"b\" /S" gives a"b, and "\"a b" gives a b.
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (text[i] != u'"') {
      path += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'"') {
      path += u'"';
      ++i;
    } else {
      break;
    }
  }
  return path;
}

QString InstallFolderOf(const QString& programPath) {
  if (programPath.isEmpty()) return QString();
  // Two steps up: first the folder holding the program, then that folder's parent.
  return FolderPart(FolderPart(programPath));
}

QString FindOnPath(const QStringList& names) {
  // Names are tried in the given order, so "EBDump" is preferred to "ebdump" when both are on
  // PATH.
  for (const QString& name : names) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return QString();
}

void StartProgram(const QString& path) {
  QProcess::startDetached(path, {}, QDir::currentPath());
}

void TForm1::DetectTools() {
  const QString meCab = FindOnPath({QStringLiteral("mecab")});
  AddDebugLog(meCab);
  c_.lbMeCabDir->setText(InstallFolderOf(meCab));
  ebDumpProgram_ = FindOnPath({QStringLiteral("EBDump"), QStringLiteral("ebdump")});
  AddDebugLog(ebDumpProgram_);
  c_.lbEbdumpDir->setText(InstallFolderOf(ebDumpProgram_));
  bookDumpProgram_ = FindBookDump(ExeDir, ExePath);
  if (QFileInfo(ebDumpProgram_).isFile()) {
    SetMenuIcon(c_.mnEBDump, ebDumpProgram_);
  } else if (!bookDumpProgram_.isEmpty()) {
    // Without an outside EBDump the item runs our own dumper.
    SetMenuIcon(c_.mnEBDump, bookDumpProgram_);
  }
}

void TForm1::SetMenuIcon(QAction* item, const QString& file) {
  item->setIcon(QFileIconProvider().icon(QFileInfo(file)));
}

void TForm1::mnEBDumpClick() {
  // The same test DetectTools used for the icon, so the item starts the program its icon came
  // from.
  if (QFileInfo(ebDumpProgram_).isFile()) {
    StartProgram(ebDumpProgram_);
  } else if (BookDumpAvailable()) {
    StartBookDump();
  }
}

namespace {

OpenFileRequest ToolDialog() {
  OpenFileRequest request;
  request.title = QStringLiteral("実行ファイル選択");
  request.filter = QStringLiteral("*.exe（スクリプト）|*.exe|all[*.*]|*.*");
  return request;
}

}  // namespace

void TForm1::mnSiiClick() {
  if (QFileInfo(c_.edSiiExeName->text()).isFile()) {
    StartProgram(c_.edSiiExeName->text());
  } else if (const std::optional<QString> chosen = RunOpenFileDialog(this, ToolDialog());
             chosen && QFileInfo(*chosen).isFile()) {
    c_.edSiiExeName->setText(*chosen);
    StartProgram(*chosen);
  }
  // Whichever branch ran, the current folder ends up as DataFolder, which later StartProgram calls
  // use as the working folder.
  QDir::setCurrent(DataFolder);
}

void TForm1::btnOptSiiExeNameClick() {
  const std::optional<QString> chosen = RunOpenFileDialog(this, ToolDialog());
  if (chosen && QFileInfo(*chosen).isFile()) c_.edSiiExeName->setText(*chosen);
  // Runs even when the dialog was cancelled, so the current folder is always DataFolder
  // afterwards.
  QDir::setCurrent(DataFolder);
}

}  // namespace wgmq
