/*
 * Computes the main window's rectangles from the client size alone, working up from the bottom
 * edge and in from the right. For a height of 664 the status bar starts at 639 and the bottom bar
 * at 594.
 */
#include "shell/MainWindowLayout.h"

#include "shell/PhotoGrid.h"

#include <algorithm>

namespace pellucor::mainwin {

Layout layout(QSize client, QSize logoSize) {
    Layout l;
    const int w = client.width(), h = client.height();
    l.topBar = QRect(0, 0, w, kTopBarHeight);
    l.statusBar = QRect(0, h - kStatusBarHeight, w, kStatusBarHeight);
    l.bottomBar = QRect(0, l.statusBar.top() - kBottomBarHeight, w, kBottomBarHeight);
    // Ends on the bottom bar and beside the scroll bar: the grid's last column is never under it.
    l.listArea = QRect(0, grid::kListTop, std::max(0, w - grid::kScrollBarWidth), grid::listAreaHeight(h));
    l.scrollBar =
        QRect(w - grid::kScrollBarWidth, l.listArea.top(), grid::kScrollBarWidth, l.listArea.height());
    l.logo = QRect(QPoint((w - logoSize.width()) / 2, (h - logoSize.height()) / 2), logoSize);
    // The offsets are added to the logo's corner, so both points are in client coordinates.
    l.addImages = l.logo.topLeft() + kAddImagesInLogo;
    l.addFolder = l.logo.topLeft() + kAddFolderInLogo;
    const int y = (kTopBarHeight - kTopButtonSize) / 2;
    // Each button sits 50 pixels left of the one before: at width 978 the left edges are 928, 878,
    // 828 and 778.
    for (int i = 0; i < 4; ++i)
        l.topButtons[std::size_t(i)] = QRect(w - (i + 1) * kTopButtonSize - i * kTopButtonGap - kTopButtonGap,
                                             y, kTopButtonSize, kTopButtonSize);
    return l;
}

} // namespace pellucor::mainwin
