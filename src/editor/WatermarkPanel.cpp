/*
 * Draws the cells of a thumbnail grid and turns a press on a cell into a new image layer. Cell
 * geometry comes from LibraryGrid and the entries from the library, which is asked again on each
 * call. press() sets m_highlighted and tile() reads it to pick the background, so tiles drawn
 * before a press still show the earlier highlight.
 */
#include "editor/WatermarkPanel.h"

#include "editor/EditingController.h"
#include "shell/WatermarkLibrary.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellucor {

WatermarkPanel::WatermarkPanel(EditingController& controller, const WatermarkLibrary& library)
    : m_controller(controller), m_library(library) {}

int WatermarkPanel::count() const {
    return int(m_library.entries().size());
}

int WatermarkPanel::listHeight(int visibleHeight) const {
    return LibraryGrid::listHeight(count(), visibleHeight);
}

void WatermarkPanel::blendThroughMask(QImage& target, const QImage& picture, const QImage& mask, QPoint at,
                                      int strength) {
    const QImage pic = picture.convertToFormat(QImage::Format_RGB888);
    const QImage msk = mask.convertToFormat(QImage::Format_RGB888);
    // The target itself changes format here, so the caller gets an RGB888 image back.
    if (target.format() != QImage::Format_RGB888) target = target.convertToFormat(QImage::Format_RGB888);
    const double floor = 255 - 2.55 * strength;
    for (int y = 0; y < pic.height(); ++y) {
        const int ty = at.y() + y;
        if (ty < 0) continue;
        if (ty >= target.height()) break;
        const uchar* p = pic.constScanLine(y);
        // A mask smaller than the picture is extended by repeating its last row and column.
        const uchar* m = msk.constScanLine(std::min(y, msk.height() - 1));
        uchar* t = target.scanLine(ty);
        for (int x = 0; x < pic.width(); ++x) {
            const int tx = at.x() + x;
            if (tx < 0) continue;
            if (tx >= target.width()) break;
            const uchar* mp = m + 3 * std::min(x, msk.width() - 1);
            // Above strength 100 floor is negative, and without this skip black would gain weight:
            // at 120 it would be 51 / 255 = 0.2.
            if (mp[0] == 0 && mp[1] == 0 && mp[2] == 0) continue;
            const double w = std::max(0.0, ((mp[0] + mp[1] + mp[2]) / 3.0 - floor) / 255.0);
            for (int c = 0; c < 3; ++c) {
                // The two products are rounded apart, so white on white at w = 0.5 gives 128 + 128
                // = 256, hence the cap.
                const long v = std::lround(p[3 * x + c] * w) + std::lround(t[3 * tx + c] * (1 - w));
                t[3 * tx + c] = uchar(std::min<long>(v, 255));
            }
        }
    }
}

QImage WatermarkPanel::tile(int index, const QImage& plainTile, const QImage& selectedTile) const {
    QImage out = (index == m_highlighted ? selectedTile : plainTile).convertToFormat(QImage::Format_RGB888);
    if (out.size() != QSize(LibraryGrid::kTile, LibraryGrid::kTile))
        out = out.scaled(LibraryGrid::kTile, LibraryGrid::kTile);
    if (index < 0 || index >= count()) return out;
    const WatermarkEntry& e = m_library.entries()[std::size_t(index)];
    blendThroughMask(out, e.thumbnail, e.mask,
                     QPoint(LibraryGrid::thumbnailOffset(e.thumbnail.width()),
                            LibraryGrid::thumbnailOffset(e.thumbnail.height())),
                     100);
    return out;
}

TImageLayer* WatermarkPanel::press(Qt::MouseButton button, int x, int y) {
    if (count() == 0) return nullptr;
    if (button == Qt::LeftButton) m_buttonDown = true;
    const int index = LibraryGrid::cellAt(x, y);
    if (index < 0) return nullptr;
    // A cell past the last entry clears the highlight, while a negative index returned above and
    // left it as it was.
    m_highlighted = index < count() ? index : -1;
    if (m_highlighted < 0) return nullptr;
    return m_controller.commands().addLibraryImage(m_library.entries()[std::size_t(index)].path);
}

} // namespace pellucor
