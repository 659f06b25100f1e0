// Where the program lives. A Windows program keeps its settings beside its
// executable; that folder is writable there. On Linux the executable's
// folder is used the same way when it is writable (a portable copy, the
// build tree); an installed program in a folder the user cannot write keeps
// its files in $XDG_CONFIG_HOME/wgmq (default ~/.config/wgmq) instead.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The running executable's full path (/proc/self/exe); "" when unknown.
QString ExecutablePath();

// The program folder for `exePath` by the rule above; the configuration
// folder is created when it is chosen.
QString ProgramFolder(const QString& exePath);

// The folders where the program's own read-only files may lie, first
// choice first: `exeDir`, the executable's folder, the install tree's
// share/wgmq.
QStringList ProgramFileFolders(const QString& exeDir, const QString& exePath);

// A file the program only reads (the batch template, header.dat, help):
// looked for in `exeDir`, then beside the executable, then in the install
// tree's share/wgmq. Returns the first that exists, else the path in
// `exeDir` (which does not exist).
QString FindProgramFile(const QString& exeDir, const QString& exePath, const QString& name);

// The application's title, shown by its message boxes: the executable's
// file name up to its first dot, every character after the first in lower
// case ("wgmq").
QString ApplicationTitle(const QString& exePath);

}  // namespace wgmq
