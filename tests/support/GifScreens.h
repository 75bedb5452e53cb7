#pragma once

// What a viewer shows after each frame of a decoded GIF: frames drawn at their positions over a
// screen that starts transparent, transparent pixels leaving what lies below, then each frame's
// disposal (2: its area cleared, 3: its area put back as before it) before the next one.

#include "platform/ImageCodec.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace pellucor::test {

inline std::vector<QImage> gifScreens(const GifAnimation& animation) {
    QImage screen(animation.canvas, QImage::Format_ARGB32);
    screen.fill(0);
    std::vector<QImage> shown;
    for (const GifFrame& frame : animation.frames) {
        const QRect area = QRect(frame.position, frame.image.size()) & screen.rect();
        const QImage before = screen.copy(area);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* src =
                reinterpret_cast<const QRgb*>(frame.image.constScanLine(y - frame.position.y()));
            auto* dst = reinterpret_cast<QRgb*>(screen.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                if (qAlpha(src[x - frame.position.x()]) != 0) dst[x] = src[x - frame.position.x()];
        }
        shown.push_back(screen.copy());
        if (frame.disposal == 2) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::memset(screen.scanLine(y) + area.left() * 4, 0, size_t(area.width()) * 4);
        } else if (frame.disposal == 3) {
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(screen.scanLine(area.top() + y) + area.left() * 4, before.constScanLine(y),
                            size_t(area.width()) * 4);
        }
    }
    return shown;
}

} // namespace pellucor::test
