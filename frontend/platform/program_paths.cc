/*
 * Finds where the program and its files live, starting from the executable path the kernel
 * reports. ProgramFolder uses the executable's folder when the user may write there, else a wgmq
 * folder under the XDG config home. FindProgramFile tries the read-only folders in order.
 */
#include "frontend/platform/program_paths.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "frontend/platform/folder_path.h"

namespace wgmq {

QString ExecutablePath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramFolder(const QString& exePath) {
  const QString beside = FolderPart(exePath);
  if (!beside.isEmpty() && access(QFile::encodeName(beside).constData(), W_OK) == 0) {
    return beside;
  }
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, so ~/.config is used instead.
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
    config = QDir::homePath() + QStringLiteral("/.config");
  }
  const QString folder = config + QStringLiteral("/wgmq");
  QDir().mkpath(folder);
  return folder;
}

QStringList ProgramFileFolders(const QString& exeDir, const QString& exePath) {
  const QString beside = FolderPart(exePath);
  return {exeDir, beside, JoinPath(FolderPart(beside), QStringLiteral("share/wgmq"))};
}

QString FindProgramFile(const QString& exeDir, const QString& exePath, const QString& name) {
  const QStringList folders = ProgramFileFolders(exeDir, exePath);
  for (const QString& folder : folders) {
    const QString candidate = JoinPath(folder, name);
    if (QFileInfo::exists(candidate)) return candidate;
  }
  // With no match, the path in exeDir, the first folder, is returned.
  return JoinPath(folders.first(), name);
}

QString ApplicationTitle(const QString& exePath) {
  const QString name = LastPathElement(exePath);
  // With no dot, indexOf gives -1 and left(-1) keeps the whole name; "WGMQ.exe" gives "Wgmq".
  const QString stem = name.left(name.indexOf(u'.'));
  if (stem.isEmpty()) return stem;
  return stem.left(1) + stem.mid(1).toLower();
}

}  // namespace wgmq
