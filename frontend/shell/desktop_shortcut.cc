#include "frontend/platform/desktop_shortcut.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

// The SII dictionary tool's shortcut on the user's desktop.
QString TForm1::FindSiiShortcut() {
  return FindShortcutTarget(GetDesktopPath(), QStringLiteral("Udictcre"),
                            [this](const QString& text) { AddDebugLog(text); });
}

}  // namespace wgmq
