// The three script executables the batch runs: the converter and the two
// post-processing steps, each a slot whose full path is its box's hint.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The candidates of the program folder that a first run offers to the
// slots.
QStringList ListScriptCandidates(const QString& folder);

}  // namespace wgmq
