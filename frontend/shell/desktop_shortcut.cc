#include "frontend/shell/main_window.h"

namespace wgmq {

// The desktop shortcut lookup of the SII dictionary tool comes with the
// shortcut work; until then none is found.
QString TForm1::FindSiiShortcut() { return QString(); }

}  // namespace wgmq
