// The ".gmq" profile file type, registered the freedesktop way so that
// opening a profile in the file manager starts the program with the file's
// path as its first argument.
//
// Contract: two files in the user's data folder make the registration: a
// shared-mime-info package mime/packages/wgmq-profile.xml (type
// application/x-wgmq-profile, comment "関連づけファイル", glob "*.gmq",
// which freedesktop matches without regard to case) and a hidden desktop
// entry applications/wgmq-profile.desktop that opens that type with the
// program. The MIME package alone tells whether the type is registered: a
// registration that exists, whichever program it names, is left as it is.
// After a change the desktop's caches are rebuilt with update-mime-database
// and update-desktop-database when they are on PATH; each gets a few
// seconds and its result is ignored, since the files are right either way.
#pragma once

#include <QString>

namespace wgmq {

// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share.
QString DataHome();

struct ProfileTypeFiles {
  QString mimePackage;
  QString desktopEntry;
};
ProfileTypeFiles ProfileTypePaths(const QString& dataHome);

// The MIME package exists.
bool ProfileTypeRegistered(const QString& dataHome);

// Writes both files (folders created) when the MIME package is missing and
// refreshes the desktop's databases; *changed tells whether it wrote. The
// desktop entry is written first and the MIME package last, so a
// registration cut short is not taken for a whole one and is done again on
// the next call. False, with an error naming the file, when a write is
// refused; a file written until then stays.
bool RegisterProfileType(const QString& dataHome, const QString& exePath,
                         const QString& iconPath, bool* changed, QString* error);

// Deletes both files when the MIME package exists (a file that cannot be
// deleted stays, silently) and refreshes; returns whether it did.
bool UnregisterProfileType(const QString& dataHome);

// The Exec value for `exePath` as it stands in the desktop entry: the path
// in double quotes (`"`, `` ` ``, `$` and `\` escaped with a backslash, `%`
// doubled), then " %f"; then every backslash is doubled once more and a
// line break or tab written as \n, \t, \r, as the entry's string values
// want.
QString DesktopExecLine(const QString& exePath);

}  // namespace wgmq
