/*
 * Builds the program's version from the text compiled in as WGMQ_VERSION_TEXT. Parts beyond the
 * fourth are ignored, and a part that toInt cannot read leaves 0 in its field. The caption is
 * built from the text itself rather than from the numbers.
 */
#include "frontend/shell/version.h"

#include <QStringList>

#include "frontend/forms/main_form_layout.h"

namespace wgmq {

TVersion ParseVersion(const QString& text) {
  TVersion version;
  version.VersionText = text;
  const QStringList parts = text.split(u'.');
  int* fields[] = {&version.Major, &version.Minor, &version.Release, &version.Build};
  for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = parts[i].toInt();
  return version;
}

TVersion ReadVersionInfo() { return ParseVersion(QStringLiteral(WGMQ_VERSION_TEXT)); }

QString VersionedCaption(const TVersion& version) {
  return kBaseCaption + QStringLiteral("  Ver.") + version.VersionText;
}

}  // namespace wgmq
