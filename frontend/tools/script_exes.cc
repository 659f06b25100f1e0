#include "frontend/tools/script_exes.h"

#include <QCheckBox>
#include <QLineEdit>

#include "frontend/job/dump_list.h"
#include "frontend/platform/folder_path.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

QStringList ListScriptCandidates(const QString& folder) {
  return ListFiles(folder, QStringLiteral("*.exe"));
}

void TForm1::AssignScriptExe(QLineEdit* slot, const QString& path) {
  slot->setText(LastPathElement(path));
  slot->setToolTip(path);
  slot->setAccessibleDescription(path);
  AddDebugLog(path);
}

// Assigning by name comes with the script-executable work; until then the
// slots keep what the settings hold.
void TForm1::ScanScriptExes(const QStringList&) { ShowVersionInfo(); }

void TForm1::CbKanaflipClick() { ScriptEdits[1]->setEnabled(c_.CbKanaflip->isChecked()); }

}  // namespace wgmq
