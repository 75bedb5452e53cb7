#pragma once

// Painting a library panel's grid (frames, image watermarks): the panel's grey, then only the
// tiles in the event's rectangle, each on the plain or the selected tile picture.

#include "editor/LibraryGrid.h"
#include "ui/UiPictures.h"

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

// Panel: count() and tile(index, plainTile, selectedTile).
template <class Panel> void paintLibraryTiles(QWidget* grid, const QPaintEvent* e, const Panel& panel) {
    using pellucor::LibraryGrid;
    using pellucor::uiPicture;
    QPainter p(grid);
    p.fillRect(e->rect(), QColor::fromRgb(LibraryGrid::kEmptyColour));
    if (panel.count() == 0) return;
    static const QImage plain = uiPicture(QStringLiteral("library_tile"));
    static const QImage selected = uiPicture(QStringLiteral("library_tile_selected"));
    const auto [first, end] = LibraryGrid::paintedTiles(e->rect().top(), e->rect().bottom(), panel.count());
    for (int index = first; index < end; ++index)
        p.drawImage(LibraryGrid::tilePosition(index), panel.tile(index, plain, selected));
}
