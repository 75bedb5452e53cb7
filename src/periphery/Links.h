#pragma once

// The web addresses behind the menu, the help centre, the about window and the share buttons,
// from the installation's pellucor.conf:
//
//   [Links]
//   Product=https://example.org/pellucor        ; "Product Overview" and the about window
//   Support=help@example.org                     ; "Support via Email" (an address or a mailto: URL)
//   Help1=... Help9=...                          ; the help centre's nine topics
//   Share1=... Share4=...                        ; the status bar's share buttons
//
// A link that is not set hides its menu entry or button; a help topic without an address
// opens the local guide shipped in the program folder ("Help/index.html#topic-N").

#include <QString>
#include <QUrl>

#include <array>

namespace pellucor {

struct Links {
    QUrl product;
    QUrl support; // mailto:
    std::array<QUrl, 9> help;
    std::array<QUrl, 4> share;
};

inline constexpr const char* kLocalGuide = "Help/index.html";

// Addresses must be http(s) (mailto for Support); anything else counts as not set.
Links readLinks(const QString& configPath);

// Topic k (1..9): its web address, else the local guide's section when the guide exists, else
// an empty URL.
QUrl helpTopicUrl(const Links& links, int k, const QString& programFolder);

} // namespace pellucor
