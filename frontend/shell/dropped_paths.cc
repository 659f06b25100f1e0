#include "frontend/shell/main_window.h"

namespace wgmq {

// Deciding what a dropped or forwarded path opens comes with the drop
// work; until then the first path is only logged.
void TForm1::AnalyseDroppedPaths(const QStringList& paths) {
  if (paths.isEmpty()) return;
  AddDebugLog(paths.first() + QStringLiteral("-DropAnalyze"));
}

}  // namespace wgmq
