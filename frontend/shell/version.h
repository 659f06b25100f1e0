// The program's own version, compiled in from the build (on Windows it was
// the version resource of the executable).
#pragma once

#include <QString>

namespace wgmq {

struct TVersion {
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
  QString VersionText;  // "0.8.1.92"
};

// Splits `text` at "." into the four numbers (decimal; a missing or bad
// number stays 0). An empty text gives zeros and an empty text.
TVersion ParseVersion(const QString& text);

// The version of this build.
TVersion ReadVersionInfo();

// "glossmill支援ソフト  Ver." followed by the version text: the caption the
// window carries once shown, and by which a second start finds it.
QString VersionedCaption(const TVersion& version);

}  // namespace wgmq
