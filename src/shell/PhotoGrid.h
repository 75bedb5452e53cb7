#pragma once

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

// Geometry of the photo list's thumbnail grid, as pure functions the list view calls.
namespace pellucor::grid {

inline constexpr int kPitchX = 160;
inline constexpr int kPitchY = 145;
inline constexpr int kMargin = 10;
inline constexpr int kTileWidth = 150;
inline constexpr int kTileHeight = 135;
inline constexpr int kThumbWidth = 140;
inline constexpr int kThumbHeight = 105;
inline constexpr int kListTop = 55;        // below the top bar
inline constexpr int kListBottomGap = 125; // bottom bar and status bar
inline constexpr int kScrollBarWidth = 19;
inline constexpr int kOffscreenExtra = 450; // rows drawn beyond the visible height

int columns(int gridWidth);
int rows(int photoCount, int columns);
// Height of the visible list area in a client area of clientHeight.
int listAreaHeight(int clientHeight);
// rows × 145 + 10, at least the visible height.
int gridHeight(int photoCount, int columns, int visibleHeight);

// Photos f..e-1 drawn for a scroll offset (the surface's top above the area, as a positive
// number) and the visible height.
struct VisibleRange {
    int first = 0;
    int end = 0;
};
VisibleRange visibleRange(int photoCount, int columns, int scrollOffset, int visibleHeight);

// Where the off-screen picture is copied onto the surface for a range starting at first.
int offscreenTop(int first, int columns);

// Tile positions inside the off-screen picture for count tiles, walking left to right.
std::vector<QPoint> tilePositions(int count, int pictureWidth);

// The file name under a tile: longer than 21 characters gives its first 18 and "...".
QString tileName(const QString& fileName);

// Index under a point of the surface; nullopt right of the last column.
std::optional<int> cellIndex(QPoint surfacePoint, int columns);

// A press: the new current photo and the photo selected afterwards. A press on empty space after
// the last tile selects the current photo again; one right of the last column hits nothing, so
// the current photo stays and nothing is selected.
struct PressResult {
    int current = 0;
    std::optional<int> selected;
};
PressResult press(QPoint surfacePoint, int columns, int photoCount, int current);

// A right-button release shows the context menu only over an existing photo.
bool releaseShowsContextMenu(QPoint surfacePoint, int columns, int photoCount);

// Scroll bar change for a wheel step: +120 scrolls one row up, -120 one row down, others nothing.
int wheelScroll(int wheelDelta);

} // namespace pellucor::grid
