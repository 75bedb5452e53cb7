/*
 * Works out the thumbnail grid from plain numbers: columns from the width, rows from the photo
 * count, then the scroll surface's height, the photos to draw and the photo under the mouse.
 * Nothing is remembered between calls, so drawing and hit testing must be given the same column
 * count, or a click finds another photo than the one shown.
 */
#include "shell/PhotoGrid.h"

#include <algorithm>

namespace pellucor::grid {

int columns(int gridWidth) {
    return std::max(0, gridWidth) / kPitchX;
}

int rows(int photoCount, int columns) {
    // Rounds up for a part-filled last row: 7 photos in 3 columns give 9 / 3 = 3 rows.
    return columns <= 0 ? 0 : (photoCount + columns - 1) / columns;
}

int listAreaHeight(int clientHeight) {
    return std::max(0, clientHeight - kListBottomGap);
}

int gridHeight(int photoCount, int columns, int visibleHeight) {
    return std::max(rows(photoCount, columns) * kPitchY + kMargin, visibleHeight);
}

VisibleRange visibleRange(int photoCount, int columns, int scrollOffset, int visibleHeight) {
    VisibleRange r;
    r.first = std::min(photoCount, columns * (std::max(0, scrollOffset) / kPitchY));
    // Two spare rows cover those cut at the top and bottom edges. With 4 columns, offset 300 and
    // height 400, first is 8 and end is 8 + 4 * 4 = 24.
    r.end = std::min(photoCount, r.first + columns * (visibleHeight / kPitchY + 2));
    return r;
}

int offscreenTop(int first, int columns) {
    return columns <= 0 ? 0 : (first / columns) * kPitchY;
}

std::vector<QPoint> tilePositions(int count, int pictureWidth) {
    std::vector<QPoint> out;
    out.reserve(size_t(std::max(0, count)));
    int x = kMargin, y = kMargin;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(x, y);
        // Stays in the row only if the next tile fits whole: a width of 490 puts tiles at x 10,
        // 170 and 330, then wraps.
        if (pictureWidth - kPitchX >= x + kTileWidth) {
            x += kPitchX;
        } else {
            x = kMargin;
            y += kPitchY;
        }
    }
    return out;
}

QString tileName(const QString& fileName) {
    return fileName.size() > 21 ? fileName.left(18) + QStringLiteral("...") : fileName;
}

std::optional<int> cellIndex(QPoint p, int columns) {
    // Negative points need their own test, since -5 / 160 is 0 and would hit the first column.
    if (columns <= 0 || p.x() < 0 || p.y() < 0) return std::nullopt;
    const int column = p.x() / kPitchX;
    if (column >= columns) return std::nullopt;
    // May lie past the last photo, so callers compare it with the photo count.
    return (p.y() / kPitchY) * columns + column;
}

PressResult press(QPoint p, int columns, int photoCount, int current) {
    PressResult r;
    r.current = current;
    const std::optional<int> index = cellIndex(p, columns);
    if (!index) return r; // right of the last column: nothing hit, nothing selected
    if (*index < photoCount) r.current = *index;
    r.selected = r.current;
    return r;
}

bool releaseShowsContextMenu(QPoint p, int columns, int photoCount) {
    const std::optional<int> index = cellIndex(p, columns);
    return index && *index < photoCount;
}

int wheelScroll(int wheelDelta) {
    if (wheelDelta == 120) return -kPitchY;
    if (wheelDelta == -120) return kPitchY;
    return 0;
}

} // namespace pellucor::grid
