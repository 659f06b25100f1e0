// The help menu's five links: captions and addresses from "url.ini" in
// the program folder, with a default for every one.
#pragma once

#include <QString>
#include <array>

namespace wgmq {

struct HelpLink {
  const char* readSection;   // as read (names match without regard to case)
  const char* writeSection;  // as written by the "URL.ini" button
  const char* defaultTitle;
  const char* defaultUrl;
};

// In the order of the file: download, the converter author's page, the
// forum, the wiki, SII's page.
extern const std::array<HelpLink, 5> kHelpLinks;

}  // namespace wgmq
