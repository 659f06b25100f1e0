// The three script executables the batch runs: the converter and the two
// post-processing steps, each a slot whose full path is its box's hint.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace wgmq {

// The name prefix of each slot, slot 1 first.
inline const QStringList kScriptPrefixes = {QStringLiteral("glossmill"),
                                            QStringLiteral("kanaflip"),
                                            QStringLiteral("linkweld")};

// Whether `path` may fill a slot: its extension is exactly ".exe", or it is
// a regular file with the execute bit and no extension (Linux programs
// have none). Returns the name the prefix rule looks at: the file name
// without folder and extension, lower-cased; "" when it may not.
QString ScriptCandidateName(const QString& path);

// The slot (0, 1, 2) whose prefix `name` begins with; -1 for none.
int ScriptSlotFor(const QString& name);

// The candidates of the program's folders for the first-run scan and for
// "設定": the install tree's share/wgmq, the executable's folder, then the
// program folder, each in the order the file system lists it, so that with
// several matches the program folder's wins.
QStringList ListScriptCandidates(const QString& exeDir, const QString& exePath);

// A light colour as the design stores it: three numbers 175..254 combined
// as first * 65536 + second * 256 + third, read as blue, green and red.
int RandomPaleColor();
QColor ColorOfValue(int value);

}  // namespace wgmq
