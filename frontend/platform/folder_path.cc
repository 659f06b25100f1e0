/*
 * Text-only helpers that split paths at their last "/"; none of them touches the file system.
 */
#include "frontend/platform/folder_path.h"

namespace wgmq {

// "/d/a.gmq" gives "/d", "/a.gmq" gives "/", and "a.gmq" gives "".
QString FolderPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QString();
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

// "/d/Dict" gives "/d/"; "/" gives "/" itself.
QString ParentFolderWithSlash(const QString& folder) {
  const qsizetype slash = folder.lastIndexOf(u'/');
  return slash < 0 ? QString() : folder.left(slash + 1);
}

// With no "/", lastIndexOf gives -1, so mid(0) returns the whole text.
QString LastPathElement(const QString& path) {
  return path.mid(path.lastIndexOf(u'/') + 1);
}

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(u'/')) return folder + name;
  return folder + u'/' + name;
}

bool HasLineBreak(const QString& path) {
  return path.contains(u'\n') || path.contains(u'\r');
}

// A NUL character is refused as well; the empty name passes every test.
bool IsBareFileName(const QString& name) {
  return !name.contains(u'/') && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         !HasLineBreak(name) && !name.contains(QChar(0));
}

}  // namespace wgmq
