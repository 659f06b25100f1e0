// Shortcuts on the user's desktop, read the way the Windows program read its
// .lnk files, so that it can find a program the user put there.
//
// Contract: the desktop folder is XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), read as the shell
// reads that file ("$HOME" expanded; double or single quotes; comments; the
// last assignment wins); a value that is missing or not an absolute path
// gives ~/Desktop. A shortcut is a desktop entry: a file whose name ends in
// ".desktop" in any case, read from its [Desktop Entry] group only. Its
// program (the first word of Exec, with the entry's string escapes and
// quoting undone) is the target, the rest of Exec without field codes the
// arguments, Path the working folder.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace wgmq {

struct TLinkFileInfo {
  QString TargetPath;
  QString WorkingDirectory;
  // The words after the program, blank-separated; a word holding a blank
  // or a double quote is put in double quotes, a quote in it as \".
  QString Arguments;
  quint16 HotKey = 0;
  qint32 ShowCommand = 0;
};

// The user's own desktop folder, by the rule above.
QString GetDesktopPath();

// Fills `info` from the desktop entry at `path` (HotKey 0, ShowCommand 1,
// the normal window). Leaves it unchanged when the name does not end in
// ".desktop", the file cannot be read, or it is no desktop entry with a
// usable Exec (no [Desktop Entry] group, no Exec, an unclosed quote).
void ReadLinkFile(const QString& path, TLinkFileInfo* info);

// Lists `folder` in the file system's own order and takes the first entry
// whose name ends in ".desktop" and, lower-cased, begins with `prefix`
// lower-cased. Returns its target when it reads, else "" (also when none
// matches). `log` receives the folder, then the full path of the shortcut
// found (if any), as the debug log wants them.
QString FindShortcutTarget(const QString& folder, const QString& prefix,
                           const std::function<void(const QString&)>& log);

}  // namespace wgmq
