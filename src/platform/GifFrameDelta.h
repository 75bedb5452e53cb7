#pragma once

// The part of an animation frame that a GIF must carry: the smallest rectangle holding every
// pixel whose colour differs from what the screen shows after the frame before, in two codings —
// the rectangle as it is, and with the unchanged pixels given a transparent index (runs of one
// index pack tighter when little changed; the writer keeps whichever is smaller). Each coding
// carries only the colours its pixels use, so its colour table and code size stay small.

#include "platform/ColorQuantizer.h"

#include <QImage>
#include <QRect>

namespace pellucor::codec::gif {

struct FrameDelta {
    QRect area;           // never empty: one pixel when nothing changed, so the frame keeps its delay
    IndexedImage plain;   // area's indices with the frame's palette, no transparency
    IndexedImage holes;   // the same with unchanged pixels transparent; width 0 when no index is free
    qint64 unchanged = 0; // pixels inside the area that the screen already shows
};

// screen: Format_ARGB32, the colours shown now. frame: the next picture of the whole screen in
// indexed form, without a transparent index.
FrameDelta frameDelta(const QImage& screen, const IndexedImage& frame);

// What the screen shows once frame is drawn (only its area changes).
void showFrame(QImage& screen, const IndexedImage& frame, const QRect& area);

} // namespace pellucor::codec::gif
