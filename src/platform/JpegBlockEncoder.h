#pragma once

// Pixels of a picture made into the quantised DCT coefficients of one JPEG block: colour to
// YCbCr, chroma averaged down to the component's sampling, forward DCT, the file's own
// quantisation. The picture stands upright; the blocks are those of the file's stored frame.

#include <QImage>

#include <cstdint>

namespace pellucor::codec::jpeg {

// The file's stored frame against its upright picture (EXIF orientation 1..8; others count as 1).
class StoredFrame {
public:
    StoredFrame(int storedWidth, int storedHeight, int orientation);
    int width() const { return m_width; } // stored
    int height() const { return m_height; }
    int orientation() const { return m_orientation; }
    bool swapsSides() const { return m_orientation >= 5; }
    // Upright position of stored pixel (x, y), and back.
    void toUpright(int x, int y, int& u, int& v) const;
    void toStored(int u, int v, int& x, int& y) const;

private:
    int m_width, m_height, m_orientation;
};

class BlockEncoder {
public:
    // upright: Format_ARGB32 or RGB32 of the frame's upright size (alpha is not read).
    // maxH, maxV: the largest sampling factors of the frame (1 or 2).
    BlockEncoder(const QImage& upright, const StoredFrame& frame, int maxH, int maxV);
    // Block (bx, by) of the component with sampling factors (h, v) holding channel 0 (Y), 1 (Cb)
    // or 2 (Cr): coefficients in natural order, divided by quant (natural order) and rounded.
    void encode(int channel, int h, int v, int bx, int by, const std::uint16_t* quant,
                std::int16_t* out) const;

private:
    // The colour planes of one MCU, converted once for all its blocks.
    void convertMcu(int mx, int my) const;

    const QImage& m_picture;
    StoredFrame m_frame;
    int m_maxH, m_maxV;
    mutable int m_mcuX = -1, m_mcuY = -1;
    mutable float m_planes[3][16 * 16];
    mutable std::uint16_t m_quant[64] = {}; // the table m_reciprocal was made for
    mutable float m_reciprocal[64];
};

} // namespace pellucor::codec::jpeg
