#include "frontend/shell/main_window.h"

namespace wgmq {

// The version tab's labels and the hidden message come with the version
// tab work.
void TForm1::ShowVersionInfo() {}
void TForm1::pgcMainChange() { ShowVersionInfo(); }
void TForm1::edExecDelayChange() {}

}  // namespace wgmq
