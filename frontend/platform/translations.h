// Qt's own texts (standard buttons, the file dialog) in Japanese, whatever
// the locale, since every text of the window is Japanese.
#pragma once

class QCoreApplication;

namespace wgmq {

// Loads Qt's Japanese translations into `app`; false when they are not
// installed (the texts then stay English).
bool InstallJapaneseTranslations(QCoreApplication* app);

}  // namespace wgmq
