/*
 * Steps a hover fade and mixes its two frames by table lookup. Each tick moves the counter that
 * enter(), leave() and settle() steer, and reports either a blend or an end frame; blend() then
 * takes that counter as the weight of the hover frame. The table is built at its first use and
 * shared by all buttons.
 */
#include "shell/ButtonFade.h"

#include <array>
#include <cassert>
#include <cstdint>

namespace pellucor {

namespace {

// One table for every button: it never changes, so building it per button would only cost.
struct FadeTable {
    std::array<std::int16_t, 256 * 511> v{};
    FadeTable() {
        for (int i = 0; i < 256; ++i)
            for (int j = -255; j <= 255; ++j) {
                // For i = 10 and j = -3 the product is -30: plain division would give 0, the floor
                // is -1.
                const int p = i * j;
                // Floor division: C++ division rounds toward zero.
                v[std::size_t(i * 511 + j + 255)] = std::int16_t(p >= 0 ? p / 256 : -((-p + 255) / 256));
            }
    }
};

const FadeTable& table() {
    static const FadeTable t;
    return t;
}

} // namespace

int ButtonFade::tableAt(int i, int j) {
    return table().v[std::size_t(i * 511 + j + 255)];
}

ButtonFade::Frame ButtonFade::tick() {
    if (m_direction == Direction::None) return {m_counter >= 255 ? Show::Hover : Show::Normal, m_counter};
    // The value before the step is shown, so entering from 0 blends at 0, 10 and so on to 240; the
    // tick that finds 250 ends the fade.
    const int shown = m_counter;
    m_counter += m_direction == Direction::Entering ? kStep : -kStep;
    if (m_counter > 255) {
        m_counter = 255;
        m_direction = Direction::None;
        return {Show::Hover, 255};
    }
    if (m_counter < 0) {
        m_counter = 0;
        m_direction = Direction::None;
        return {Show::Normal, 0};
    }
    return {Show::Blend, shown};
}

void ButtonFade::blend(const QImage& normal, const QImage& hover, int counter, QImage& out) {
    assert(normal.size() == hover.size() && normal.format() == QImage::Format_ARGB32_Premultiplied &&
           hover.format() == QImage::Format_ARGB32_Premultiplied);
    if (out.size() != normal.size() || out.format() != QImage::Format_ARGB32_Premultiplied)
        out = QImage(normal.size(), QImage::Format_ARGB32_Premultiplied);
    // Points at the middle of the counter's row, so differences from -255 to 255 index it
    // directly. The counter must lie in 0 to 255.
    const std::int16_t* row = table().v.data() + std::size_t(counter) * 511 + 255;
    const int bytes = normal.width() * 4;
    for (int y = 0; y < normal.height(); ++y) {
        const uchar* a = normal.constScanLine(y);
        const uchar* b = hover.constScanLine(y);
        uchar* o = out.scanLine(y);
        for (int x = 0; x < bytes; ++x)
            o[x] = uchar(a[x] + row[int(b[x]) - int(a[x])]);
    }
}

} // namespace pellucor
