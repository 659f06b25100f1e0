/*
 * Loads the help menu's link captions and addresses from url.ini beside the executable, saves them
 * there, and opens them. LinkItems gives the menu actions in the same order as kHelpLinks, so
 * index i pairs an action, a table row and linkUrls_[i]. ReadUrlIni fills each caption and address
 * from the file, or from the row's defaults where the file lacks them. WriteUrlIni stores what the
 * menu currently holds, and a click opens the address of the clicked item.
 */
#include "frontend/tools/help_links.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "frontend/platform/dialogs.h"
#include "frontend/platform/folder_path.h"
#include "frontend/platform/ini_file.h"
#include "frontend/shell/main_window.h"

namespace wgmq {

// Our own two pages have no home yet: their addresses are placeholders in
// a reserved domain, to be set in url.ini. The other three are the public
// pages nearest to what the menu names.
const std::array<HelpLink, 5> kHelpLinks = {{
    {"download", "download", "ダウンロード（Web)(&D)", "https://wgmq.example.net/download/"},
    {"Glossmill", "Glossmill", "Glossmill Author's Home Page(&S)",
     "https://glossmill.example.net/"},
    {"2ch", "2ch", "2ch（Web)(&2)", "https://www.5ch.net/"},
    {"Wiki", "wiki", "SII辞書クリまとめwiki(&W)", "https://ja.wikipedia.org/wiki/EPWING"},
    {"SiiHome", "siiHome", "SIIホーム(&I)", "https://www.sii.co.jp/"},
}};

std::array<QAction*, 5> TForm1::LinkItems() const {
  // The order must match kHelpLinks, because every loop pairs items[i] with kHelpLinks[i] and
  // linkUrls_[i] by position alone.
  return {c_.mnDownload, c_.mnGlossmill, c_.mn2ch, c_.mnWiki, c_.mnSiiHome};
}

void TForm1::ReadUrlIni() {
  const IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("url.ini")));
  const auto items = LinkItems();
  for (size_t i = 0; i < kHelpLinks.size(); ++i) {
    // Reading uses readSection while WriteUrlIni writes writeSection; in every row the two names
    // differ at most in case, so what is written is read back.
    const QString section = QString::fromLatin1(kHelpLinks[i].readSection);
    items[i]->setText(ini.ReadString(section, QStringLiteral("Title"),
                                     QString::fromUtf8(kHelpLinks[i].defaultTitle)));
    linkUrls_[i] = ini.ReadString(section, QStringLiteral("URL"),
                                  QString::fromUtf8(kHelpLinks[i].defaultUrl));
  }
}

bool TForm1::WriteUrlIni() {
  IniFile ini = IniFile::Load(JoinPath(ExeDir, QStringLiteral("url.ini")));
  const auto items = LinkItems();
  for (size_t i = 0; i < kHelpLinks.size(); ++i) {
    const QString section = QString::fromLatin1(kHelpLinks[i].writeSection);
    ini.WriteString(section, QStringLiteral("Title"), items[i]->text());
    ini.WriteString(section, QStringLiteral("URL"), linkUrls_[i]);
  }
  QString error;
  // A failed save is shown to the user and reported to the caller as false; the menu keeps its
  // texts either way.
  if (!ini.Save(&error)) {
    ShowErrorMessage(this, error);
    return false;
  }
  return true;
}

void TForm1::mnHTMLJumpClick(QAction* sender) {
  const auto items = LinkItems();
  // Every item's tooltip is reset from linkUrls_ before opening, so the clicked item's tooltip
  // holds the address last read, and that tooltip is then the address opened.
  for (size_t i = 0; i < items.size(); ++i) items[i]->setToolTip(linkUrls_[i]);
  QDesktopServices::openUrl(QUrl(sender->toolTip()));
}

void TForm1::OpenHelpFile(const QString& path) {
  // A path that is missing or names a folder is ignored without a message.
  if (QFileInfo(path).isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace wgmq
