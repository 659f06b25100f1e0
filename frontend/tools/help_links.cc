#include "frontend/shell/main_window.h"

namespace wgmq {

// The link captions and addresses of "url.ini" come with the help menu.
void TForm1::ReadUrlIni() {}

}  // namespace wgmq
