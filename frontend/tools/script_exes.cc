/*
 * Fills the three script slots with executables and shows them. A path is kept only if
 * ScriptCandidateName accepts it and ScriptSlotFor matches its name to a prefix. ScanScriptExes
 * walks its list in order, so a later match overwrites an earlier one; this is why
 * ListScriptCandidates reverses the folder order. Each slot's box shows the file name and keeps
 * the full path in its tooltip, which ShowVersionInfo reads for file dates.
 */
#include "frontend/tools/script_exes.h"

#include <QCheckBox>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QDateTime>
#include <QRandomGenerator>
#include <QWidget>

#include "frontend/job/dump_list.h"
#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/program_paths.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QString ScriptCandidateName(const QString& path) {
  const QString name = LastPathElement(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) {
    // The comparison is case-sensitive: "a.EXE" gives "", while "Tool.v2.exe" gives "tool.v2",
    // since only the last dot counts.
    if (name.mid(dot) != QStringLiteral(".exe")) return QString();
    return name.left(dot).toLower();
  }
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable()) return QString();
  return name.toLower();
}

int ScriptSlotFor(const QString& name) {
  if (name.isEmpty()) return -1;
  for (int slot = 0; slot < kScriptPrefixes.size(); ++slot) {
    // The first prefix that matches decides; names arrive lower-cased, so files match whatever
    // case they are written in.
    if (name.startsWith(kScriptPrefixes[slot])) return slot;
  }
  return -1;
}

QStringList ListScriptCandidates(const QString& exeDir, const QString& exePath) {
  // Last choice first: with several matches for a slot the last one wins.
  QStringList folders = ProgramFileFolders(exeDir, exePath);
  std::reverse(folders.begin(), folders.end());
  QStringList paths;
  QStringList seen;
  for (const QString& folder : folders) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Folders that do not exist have an empty canonical path and are skipped. A folder reached
    // twice, for instance through a link, is listed once, at its first place after the reversal.
    if (canonical.isEmpty() || seen.contains(canonical)) continue;
    seen << canonical;
    paths << ListFiles(folder, QStringLiteral("*"));
  }
  return paths;
}

int RandomPaleColor() {
  // A fresh generator each time, seeded from the clock, as designed.
  QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  // bounded(80) gives 0..79, so each part lies in 175..254.
  const int first = 175 + random.bounded(80);
  const int second = 175 + random.bounded(80);
  const int third = 175 + random.bounded(80);
  // For the parts 200, 180 and 250, the value is 13107200 + 46080 + 250 = 13153530, which
  // ColorOfValue reads as red 250, green 180, blue 200.
  return first * 65536 + second * 256 + third;
}

QColor ColorOfValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void TForm1::AssignScriptExe(QLineEdit* slot, const QString& path) {
  // The box shows only the file name; the full path goes into the tooltip, where ShowVersionInfo
  // looks for the file date.
  slot->setText(LastPathElement(path));
  slot->setToolTip(path);
  slot->setAccessibleDescription(path);
  AddDebugLog(path);
}

void TForm1::PaintScriptPanel(int slot) {
  QLabel* panel = ScriptPanels[slot];
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ColorOfValue(RandomPaleColor()));
  panel->setPalette(palette);
}

void TForm1::ScanScriptExes(const QStringList& paths) {
  for (const QString& path : paths) {
    const int slot = ScriptSlotFor(ScriptCandidateName(path));
    if (slot < 0) continue;
    AssignScriptExe(ScriptEdits[slot], path);
    if (!FirstRun) PaintScriptPanel(slot);
  }
  // This runs after the loop, so the version tab shows the dates of the files just assigned.
  ShowVersionInfo();
}

void TForm1::btnScriptSelectClick(int tag) {
  OpenFileRequest request;
  request.title = c_.lbScriptExe->text() + QStringLiteral("選択");
  request.filter = QStringLiteral("*.exe（スクリプト）|*.exe|all[*.*]|*.*");
  if (const std::optional<QString> chosen = RunOpenFileDialog(this, request)) {
    AssignScriptExe(ScriptEdits[tag], *chosen);
    if (!FirstRun) PaintScriptPanel(tag);
  }
  QDir::setCurrent(DataFolder);
}

void TForm1::btnReloadSCriptExeClick() {
  const QRect client = contentsRect();
  // The question appears a quarter of the way across and a third of the way down the window's
  // contents, given in screen coordinates.
  const QPoint at = mapToGlobal(QPoint(client.width() / 4, client.height() / 3));
  if (!AskYesNo(this, QStringLiteral("スクリプトEXEを初期状態のものに戻しますか？"), at)) return;
  ScanScriptExes(ListScriptCandidates(ExeDir, ExePath));
}

// Slot 1 is the kanaflip slot in kScriptPrefixes order; its box can be used only while that step
// is checked.
void TForm1::CbKanaflipClick() { ScriptEdits[1]->setEnabled(c_.CbKanaflip->isChecked()); }

}  // namespace wgmq
