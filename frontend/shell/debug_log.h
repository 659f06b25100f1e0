// The debug log's entry format.
#pragma once

#include <QString>

namespace wgmq {

// The separator line before entry `number`: seven hyphens, the number,
// eleven hyphens.
QString DebugLogSeparator(int number);

}  // namespace wgmq
