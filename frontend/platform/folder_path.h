// Path rules of the window on POSIX paths. The program was designed for
// paths with drive letters and backslashes; here "/" alone separates
// folders, and the root "/" is a folder of its own.
#pragma once

#include <QString>

namespace wgmq {

// The folder part of a path typed or chosen by the user: the text up to its
// last "/", without it; the root stays "/" ("/profile.gmq" gives "/"). A
// text without "/" has an empty folder part.
QString FolderPart(const QString& path);

// The text of `folder` up to and including its last "/": the folder that
// holds it, as a file dialog's start folder wants it. "" when there is none.
QString ParentFolderWithSlash(const QString& folder);

// The last element of a path ("/d/Dict Two" gives "Dict Two"; "/" gives "").
QString LastPathElement(const QString& path);

// `folder` + "/" + `name`, without doubling the slash of the root.
QString JoinPath(const QString& folder, const QString& name);

// Whether a path holds a carriage return or a line feed. Linux allows both
// in file names, but a line in an ini file cannot hold one: such a folder is
// never taken as a data folder, so it cannot reach the settings.
bool HasLineBreak(const QString& path);

// Whether `name` names a file inside the current folder and nothing else:
// no "/", not "." or "..", no line break. The empty name counts (an unused
// row).
bool IsBareFileName(const QString& name);

}  // namespace wgmq
