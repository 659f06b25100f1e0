#include "frontend/shell/main_window.h"

namespace wgmq {

// Finding MeCab and EBDump, and the icons of the tool menu items, come
// with the outside-tools work.
void TForm1::DetectTools() {}
void TForm1::SetMenuIcon(QAction*, const QString&) {}

}  // namespace wgmq
