#include "frontend/platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace wgmq {

bool InstallJapaneseTranslations(QCoreApplication* app) {
  auto* translator = new QTranslator(app);
  // "qt_ja" bundles qtbase_ja and the other modules' texts.
  if (!translator->load(QStringLiteral("qt_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return app->installTranslator(translator);
}

}  // namespace wgmq
