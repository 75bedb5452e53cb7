#pragma once

// The image watermark library panel without its widgets: the grid of the library's thumbnails
// (71-pixel pitch, three columns, 66 × 66 tiles from (5, 5)), the highlighted entry, the tile
// pictures with each thumbnail blended through its mask, and a press adding the entry as an image
// layer (every press another layer).

#include "editor/LibraryGrid.h"

#include <QImage>
#include <QPoint>
#include <Qt>

namespace pellucor {

class EditingController;
class TImageLayer;
class WatermarkLibrary;

class WatermarkPanel {
public:
    WatermarkPanel(EditingController& controller, const WatermarkLibrary& library);

    int highlighted() const { return m_highlighted; }
    int count() const;
    // rows × 71 + 5, at least the visible height.
    int listHeight(int visibleHeight) const;
    // The tile of entry index on the plain or the selected tile picture (66 × 66).
    QImage tile(int index, const QImage& plainTile, const QImage& selectedTile) const;
    // A press at (x, y) of the list: the entry there is highlighted and, when there is one, added
    // as a new current image layer. Answers the layer added (null for none). Sets the editor's
    // button-down flag for the left button; the release clears it.
    TImageLayer* press(Qt::MouseButton button, int x, int y);
    void release() { m_buttonDown = false; }
    bool buttonDown() const { return m_buttonDown; }

    // picture blended onto target through mask at strength percent, its top-left at `at`: a black
    // mask pixel keeps the target; otherwise w = (mask mean − (255 − 2.55 × strength)) / 255 (0 when
    // negative) and each channel becomes round(picture × w) + round(target × (1 − w)), at most 255.
    static void blendThroughMask(QImage& target, const QImage& picture, const QImage& mask, QPoint at,
                                 int strength);

private:
    EditingController& m_controller;
    const WatermarkLibrary& m_library;
    int m_highlighted = -1;
    bool m_buttonDown = false;
};

} // namespace pellucor
