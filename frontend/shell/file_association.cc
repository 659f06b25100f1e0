#include "frontend/shell/main_window.h"

namespace wgmq {

// Registering the profile file type comes with the association work.
void TForm1::cbExtLinkClick() {}

}  // namespace wgmq
