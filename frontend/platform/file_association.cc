#include "frontend/platform/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace wgmq {
namespace {

const QString kMimeType = QStringLiteral("application/x-wgmq-profile");
// The description the Windows program gave the file type.
const QString kComment = QStringLiteral("関連づけファイル");

// The desktop entry's string escaping, applied to a whole value: a
// backslash, a line break or a tab could not stand in the file as itself.
QString EscapeEntryString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    switch (c.unicode()) {
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  // A leading blank would be taken for the blank after "=".
  if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
  return out;
}

QByteArray MimePackageText() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <glob pattern=\"*.gmq\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(kMimeType, kComment)
      .toUtf8();
}

QByteArray DesktopEntryText(const QString& exePath, const QString& iconPath) {
  QString text = QStringLiteral(
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=glossmill支援ソフト (wgmq)\n"
                     "Exec=%1\n"
                     "MimeType=%2;\n")
                     .arg(DesktopExecLine(exePath), kMimeType);
  // An empty Icon key is not valid; without one the desktop shows its own.
  if (!iconPath.isEmpty()) text += QStringLiteral("Icon=") + EscapeEntryString(iconPath) + u'\n';
  // Only the file manager's "open with" should offer it, not the menus.
  text += QStringLiteral("NoDisplay=true\nTerminal=false\n");
  return text.toUtf8();
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  QString why;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    why = QStringLiteral("フォルダーを作れません");
  } else {
    // Written whole or not at all, so the desktop never reads half a file.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
      return true;
    }
    why = file.errorString();
  }
  if (error) *error = QStringLiteral("ファイル %1 に書き込めません: %2").arg(path, why);
  return false;
}

// Runs a cache tool when it is installed. A desktop without it still finds
// the files on its next rebuild, so nothing here is an error.
void RunRefresher(const QString& program, const QString& folder) {
  const QString exe = QStandardPaths::findExecutable(program);
  if (exe.isEmpty() || !QFileInfo(folder).isDir()) return;
  QProcess process;
  // Their notes (such as a data folder outside XDG_DATA_DIRS) are for a
  // person at a terminal, not for the program's user.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(exe, {folder});
  if (!process.waitForStarted(3000)) return;
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(1000);
  }
}

void RefreshDesktop(const QString& dataHome) {
  RunRefresher(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
  RunRefresher(QStringLiteral("update-desktop-database"),
               dataHome + QStringLiteral("/applications"));
}

}  // namespace

QString DataHome() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (!data.isEmpty() && QDir::isAbsolutePath(data)) return data;
  return QDir::homePath() + QStringLiteral("/.local/share");
}

ProfileTypeFiles ProfileTypePaths(const QString& dataHome) {
  return {dataHome + QStringLiteral("/mime/packages/wgmq-profile.xml"),
          dataHome + QStringLiteral("/applications/wgmq-profile.desktop")};
}

bool ProfileTypeRegistered(const QString& dataHome) {
  return QFileInfo::exists(ProfileTypePaths(dataHome).mimePackage);
}

bool RegisterProfileType(const QString& dataHome, const QString& exePath,
                         const QString& iconPath, bool* changed, QString* error) {
  if (changed) *changed = false;
  if (ProfileTypeRegistered(dataHome)) return true;
  const ProfileTypeFiles files = ProfileTypePaths(dataHome);
  bool ok = WriteFile(files.desktopEntry, DesktopEntryText(exePath, iconPath), error);
  const bool wroteEntry = ok;
  if (ok) ok = WriteFile(files.mimePackage, MimePackageText(), error);
  if (wroteEntry) {
    if (changed) *changed = true;
    RefreshDesktop(dataHome);
  }
  return ok;
}

bool UnregisterProfileType(const QString& dataHome) {
  if (!ProfileTypeRegistered(dataHome)) return false;
  const ProfileTypeFiles files = ProfileTypePaths(dataHome);
  QFile::remove(files.mimePackage);
  QFile::remove(files.desktopEntry);
  RefreshDesktop(dataHome);
  return true;
}

QString DesktopExecLine(const QString& exePath) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : exePath) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
      quoted += u'\\';
    } else if (c == u'%') {
      // A lone "%" would start a field code.
      quoted += u'%';
    }
    quoted += c;
  }
  quoted += QStringLiteral("\" %f");
  return EscapeEntryString(quoted);
}

}  // namespace wgmq
