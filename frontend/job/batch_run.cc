#include "frontend/shell/main_window.h"

namespace wgmq {

// Deleting the batch's "$_*" files at close comes with running the batch.
void TForm1::DeleteTempFiles() {}

}  // namespace wgmq
