#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>

// Where the parts of the main window go for a client area, as pure functions the window calls
// from its resize handler.
namespace pellucor::mainwin {

inline constexpr QRgb kBackground = 0xff6a6f7b; // red 106, green 111, blue 123
inline constexpr QSize kStartClientSize{978, 664};
inline constexpr QSize kMinimumWindowSize{950, 580};
inline constexpr int kTopBarHeight = 55;
inline constexpr int kBottomBarHeight = 45;
inline constexpr int kStatusBarHeight = 25;
inline constexpr int kTopButtonSize = 46;
inline constexpr int kTopButtonGap = 4;
inline constexpr int kNavigationLeft = 6;
inline constexpr QPoint kAddImagesInLogo{131, 219};
inline constexpr QPoint kAddFolderInLogo{410, 219};
inline constexpr int kBottomButtonGap = 6;
inline constexpr int kBottomRightMargin = 10;
inline constexpr int kMenuDrop = 30; // the menu opens this far below its button's top

enum class TopButton { Menu = 0, Help = 1, Option = 2, Update = 3 };

struct Layout {
    QRect topBar;
    QRect bottomBar; // only shown while the list holds photos
    QRect statusBar;
    QRect listArea;  // from the left edge to the scroll bar, from below the top bar to above the bottom bar
    QRect scrollBar; // at the client area's right edge, as high as the list area
    QRect logo;
    QPoint addImages; // the two large add buttons, relative to the logo
    QPoint addFolder;
    // Menu, Help Center, Option, Check update, laid from the right edge leftwards.
    std::array<QRect, 4> topButtons;
};

Layout layout(QSize client, QSize logoSize);

// Left edges of bottom-bar buttons of the given widths, aligned to the right of the bar.
template <std::size_t N>
std::array<QPoint, N> bottomButtons(const QRect& bar, const std::array<QSize, N>& sizes) {
    std::array<QPoint, N> out{};
    int x = bar.right() + 1 - kBottomRightMargin;
    for (std::size_t i = N; i-- > 0;) {
        x -= sizes[i].width();
        out[i] = QPoint(x, bar.top() + (bar.height() - sizes[i].height()) / 2);
        x -= kBottomButtonGap;
    }
    return out;
}

// The navigation buttons (Text to Rename) work only while the list holds photos.
inline bool navigationEnabled(int photoCount) {
    return photoCount > 0;
}

} // namespace pellucor::mainwin
