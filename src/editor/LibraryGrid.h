#pragma once

// The grid of 66 × 66 tiles that the frame panel and the image watermark panel lay their
// thumbnails on: a 71-pixel pitch in both directions, the first tile at (5, 5), three columns
// (a list 230 pixels wide holds 230 div 71 of them), and a list as high as its rows or the
// visible area, whichever is more.

#include <QPoint>
#include <QRgb>

#include <algorithm>
#include <utility>

namespace pellucor {

struct LibraryGrid {
    static constexpr int kPitch = 71;
    static constexpr int kColumns = 3;
    static constexpr int kTile = 66;
    static constexpr int kMargin = 5;
    // An empty list shows the panel's grey.
    static constexpr QRgb kEmptyColour = 0xffededed;

    static QPoint tilePosition(int index) {
        return {(index % kColumns) * kPitch + kMargin, (index / kColumns) * kPitch + kMargin};
    }
    static int rows(int count) { return count / kColumns + (count % kColumns != 0 ? 1 : 0); }
    // rows × 71 + 5, at least the visible height.
    static int listHeight(int count, int visibleHeight) {
        return std::max(rows(count) * kPitch + kMargin, visibleHeight);
    }
    // The index under (x, y) of the list, or -1 for a press left of or above the list or in the
    // strip right of the last column (such presses are ignored). Indexes past the last tile are
    // answered as they are; the caller knows its count.
    static int cellAt(int x, int y) {
        if (x < 0 || y < 0) return -1;
        const int column = x / kPitch;
        if (column >= kColumns) return -1;
        return (y / kPitch) * kColumns + column;
    }
    // The tiles worth painting for the visible band top .. bottom (list pixels): from the first
    // row at or above the top to two rows below the bottom, within the count. Answers the first
    // index and one past the last.
    static std::pair<int, int> paintedTiles(int top, int bottom, int count) {
        const int firstRow = std::max(0, top / kPitch);
        const int lastRow = std::max(0, bottom) / kPitch + 2;
        const int first = std::min(firstRow * kColumns, count);
        return {first, std::clamp((lastRow + 1) * kColumns, first, count)};
    }
    // Where a thumbnail side starts in its tile: centred when below 66, else at 0 (clipped).
    static int thumbnailOffset(int side) { return side < kTile ? (kTile - side) / 2 : 0; }
};

} // namespace pellucor
