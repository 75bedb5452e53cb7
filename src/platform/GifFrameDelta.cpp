#include "platform/GifFrameDelta.h"

#include <algorithm>
#include <array>

namespace pellucor::codec::gif {

namespace {

// The rows and columns that hold a changed pixel.
QRect changedRect(const QImage& screen, const IndexedImage& frame) {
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

IndexedImage cut(const IndexedImage& frame, const QRect& area) {
    IndexedImage out;
    out.width = area.width();
    out.height = area.height();
    out.palette = frame.palette;
    out.indices.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* src =
            frame.indices.data() + size_t(area.top() + y) * size_t(frame.width) + size_t(area.left());
        std::copy(src, src + out.width, out.indices.begin() + qsizetype(y) * out.width);
    }
    return out;
}

} // namespace

FrameDelta frameDelta(const QImage& screen, const IndexedImage& frame) {
    FrameDelta delta;
    delta.area = changedRect(screen, frame);
    if (delta.area.isEmpty()) delta.area = QRect(0, 0, 1, 1);
    delta.plain = cut(frame, delta.area);

    // A transparent index: a new entry while the table has room, else one no changed pixel uses.
    std::array<bool, 256> used{};
    const QRgb* palette = frame.palette.constData();
    for (int y = 0; y < delta.area.height(); ++y) {
        const auto* shown =
            reinterpret_cast<const QRgb*>(screen.constScanLine(delta.area.top() + y)) + delta.area.left();
        const uint8_t* idx = delta.plain.indices.data() + size_t(y) * size_t(delta.area.width());
        for (int x = 0; x < delta.area.width(); ++x)
            if (shown[x] != palette[idx[x]]) used[idx[x]] = true;
    }
    int transparent = -1;
    if (frame.palette.size() < 256) {
        transparent = int(frame.palette.size());
    } else {
        const auto free = std::find(used.begin(), used.end(), false);
        if (free != used.end()) transparent = int(free - used.begin());
    }
    if (transparent < 0) return delta;
    delta.holes = delta.plain;
    if (transparent == frame.palette.size()) delta.holes.palette.append(qRgba(0, 0, 0, 0));
    delta.holes.transparentIndex = transparent;
    for (int y = 0; y < delta.area.height(); ++y) {
        const auto* shown =
            reinterpret_cast<const QRgb*>(screen.constScanLine(delta.area.top() + y)) + delta.area.left();
        uint8_t* idx = delta.holes.indices.data() + size_t(y) * size_t(delta.area.width());
        for (int x = 0; x < delta.area.width(); ++x)
            if (shown[x] == palette[idx[x]]) idx[x] = uint8_t(transparent);
    }
    return delta;
}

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
