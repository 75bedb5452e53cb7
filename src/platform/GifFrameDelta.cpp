/*
 * Finds what changed between the colours on the screen and the next indexed picture, and cuts that
 * rectangle out in two codings. The comparison only reads the screen; drawing the area into it is
 * a separate call, which must come before the next comparison, or that one measures against
 * outdated colours. Pixels are compared as whole 32-bit values, alpha included, so two palette
 * entries of the same colour count as equal. The screen must be at least as large as the frame,
 * since rows and columns are taken from the frame's size.
 */
#include "platform/GifFrameDelta.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pellucor::codec::gif {

namespace {

// The rows and columns that hold a changed pixel.
QRect changedRect(const QImage& screen, const IndexedImage& frame) {
    // left starts past the last column and right before the first, so the first changed row sets
    // both; top stays -1 when nothing changed.
    int top = -1, bottom = -1, left = frame.width, right = -1;
    const QRgb* palette = frame.palette.constData();
    for (int y = 0; y < frame.height; ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const uint8_t* idx = frame.indices.data() + size_t(y) * size_t(frame.width);
        int x = 0;
        while (x < frame.width && shown[x] == palette[idx[x]])
            ++x;
        if (x == frame.width) continue;
        int last = frame.width - 1;
        // Stops at x at the latest, which is known to differ. With changes at columns 2 and 4 of a
        // row, x is 2 and last is 4.
        while (last > x && shown[last] == palette[idx[last]])
            --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The area's pixels with a colour table of only the colours they use, in the order first met;
// with `screen`, pixels that the screen already shows get a transparent index after them. Null
// (width 0) when that leaves no room for the transparent index.
IndexedImage cut(const IndexedImage& frame, const QRect& area, const QImage* screen) {
    IndexedImage out;
    out.width = area.width();
    out.height = area.height();
    out.indices.resize(size_t(out.width) * size_t(out.height));
    std::array<int16_t, 256> newIndex;
    newIndex.fill(-1);
    std::vector<bool> unchanged(screen ? out.indices.size() : 0);
    const QRgb* palette = frame.palette.constData();
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* src =
            frame.indices.data() + size_t(area.top() + y) * size_t(frame.width) + size_t(area.left());
        const QRgb* shown =
            screen ? reinterpret_cast<const QRgb*>(screen->constScanLine(area.top() + y)) + area.left()
                   : nullptr;
        uint8_t* dst = out.indices.data() + size_t(y) * size_t(out.width);
        for (int x = 0; x < out.width; ++x) {
            // Only marked here: the transparent index follows the last colour, and that number is
            // known once the whole area has been read.
            if (shown && shown[x] == palette[src[x]]) {
                unchanged[size_t(y) * size_t(out.width) + size_t(x)] = true;
                continue;
            }
            // Source indices 9, 4, 9 become 0, 1, 0. The type is wider than a byte so that -1 can
            // mean "not met yet" beside 0 to 255.
            int16_t& to = newIndex[src[x]];
            if (to < 0) {
                to = int16_t(out.palette.size());
                out.palette.append(palette[src[x]]);
            }
            dst[x] = uint8_t(to);
        }
    }
    if (!screen) return out;
    // Indices are bytes: with 255 colours the transparent one gets 255, with 256 none is left.
    if (out.palette.size() >= 256) return {};
    out.transparentIndex = int(out.palette.size());
    out.palette.append(qRgba(0, 0, 0, 0));
    for (size_t k = 0; k < unchanged.size(); ++k)
        if (unchanged[k]) out.indices[k] = uint8_t(out.transparentIndex);
    return out;
}

} // namespace

FrameDelta frameDelta(const QImage& screen, const IndexedImage& frame) {
    FrameDelta delta;
    delta.area = changedRect(screen, frame);
    if (delta.area.isEmpty()) delta.area = QRect(0, 0, 1, 1);
    delta.plain = cut(frame, delta.area, nullptr);
    delta.holes = cut(frame, delta.area, &screen);
    // A null coding has no transparent index to count, so unchanged stays 0.
    if (delta.holes.width > 0)
        delta.unchanged = std::count(delta.holes.indices.begin(), delta.holes.indices.end(),
                                     uint8_t(delta.holes.transparentIndex));
    return delta;
}

// Reads the full frame, not a cut coding, because area is in screen coordinates.
void showFrame(QImage& screen, const IndexedImage& frame, const QRect& area) {
    const QRgb* palette = frame.palette.constData();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* shown = reinterpret_cast<QRgb*>(screen.scanLine(y));
        const uint8_t* idx = frame.indices.data() + size_t(y) * size_t(frame.width);
        for (int x = area.left(); x <= area.right(); ++x)
            shown[x] = palette[idx[x]];
    }
}

} // namespace pellucor::codec::gif
