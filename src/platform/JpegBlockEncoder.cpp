/*
 * Turns an upright picture into quantised DCT coefficients, one 8×8 block per call. encode finds
 * the MCU that holds the block, has convertMcu fill the colour planes unless that MCU is already
 * there, averages the plane down to the component's sampling, runs kDct both ways and divides by
 * the table. StoredFrame maps positions, so blocks follow the stored layout while pixels come from
 * the upright picture. Planes, MCU position and reciprocals are mutable and carry over between
 * calls: taking the blocks MCU by MCU avoids converting again, and one encoder must not serve two
 * threads at once.
 */
#include "platform/JpegBlockEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pellucor::codec::jpeg {

namespace {

// The 8-point DCT-II with the JPEG scaling, F(u) = ½ C(u) Σ s(x) cos((2x + 1)uπ/16), C(0) = 1/√2,
// split by symmetry: even u take the sums s(x) + s(7 − x), odd u the differences, four terms each.
struct HalfDct {
    // The cosines for x and 7 − x are equal when u is even and opposite when u is odd, so four
    // columns serve all eight samples.
    float even[4][4]{}, odd[4][4]{}; // [u / 2][x]
    HalfDct() {
        for (int h = 0; h < 4; ++h)
            for (int x = 0; x < 4; ++x) {
                const int ue = 2 * h, uo = 2 * h + 1;
                even[h][x] = float(0.5 * (ue == 0 ? std::numbers::sqrt2 / 2 : 1.0) *
                                   std::cos((2 * x + 1) * ue * std::numbers::pi / 16));
                odd[h][x] = float(0.5 * std::cos((2 * x + 1) * uo * std::numbers::pi / 16));
            }
    }
    // in[x][i] → out[u][i] for the 8 lanes i at once (lanes are rows or columns of the block).
    void transform(const float (&in)[8][8], float (&out)[8][8]) const {
        float sum[4][8], difference[4][8];
        for (int x = 0; x < 4; ++x)
            for (int i = 0; i < 8; ++i) {
                // A constant input s leaves every difference at 0 and gives out[0] = 8 · 0.3536 ·
                // s, about 2.83 s; after both passes the DC term is 8 s.
                sum[x][i] = in[x][i] + in[7 - x][i];
                difference[x][i] = in[x][i] - in[7 - x][i];
            }
        for (int h = 0; h < 4; ++h) {
            float e[8] = {}, o[8] = {};
            for (int x = 0; x < 4; ++x)
                for (int i = 0; i < 8; ++i) {
                    e[i] += even[h][x] * sum[x][i];
                    o[i] += odd[h][x] * difference[x][i];
                }
            for (int i = 0; i < 8; ++i) {
                out[2 * h][i] = e[i];
                out[2 * h + 1][i] = o[i];
            }
        }
    }
};
const HalfDct kDct;

} // namespace

StoredFrame::StoredFrame(int storedWidth, int storedHeight, int orientation)
    : m_width(storedWidth), m_height(storedHeight),
      m_orientation(orientation >= 1 && orientation <= 8 ? orientation : 1) {}

// W and H are the stored sides even where the sides swap. Orientation 6 with W = 4, H = 3 sends
// stored (0, 0) to u = 2, v = 0, the upper right corner of the 3 × 4 upright picture.
void StoredFrame::toUpright(int x, int y, int& u, int& v) const {
    const int W = m_width, H = m_height;
    switch (m_orientation) {
    case 2:
        u = W - 1 - x, v = y;
        break;
    case 3:
        u = W - 1 - x, v = H - 1 - y;
        break;
    case 4:
        u = x, v = H - 1 - y;
        break;
    case 5:
        u = y, v = x;
        break;
    case 6:
        u = H - 1 - y, v = x;
        break;
    case 7:
        u = H - 1 - y, v = W - 1 - x;
        break;
    case 8:
        u = y, v = W - 1 - x;
        break;
    default:
        u = x, v = y;
        break;
    }
}

void StoredFrame::toStored(int u, int v, int& x, int& y) const {
    const int W = m_width, H = m_height;
    switch (m_orientation) {
    case 2:
        x = W - 1 - u, y = v;
        break;
    case 3:
        x = W - 1 - u, y = H - 1 - v;
        break;
    case 4:
        x = u, y = H - 1 - v;
        break;
    case 5:
        x = v, y = u;
        break;
    case 6:
        x = v, y = H - 1 - u;
        break;
    case 7:
        x = W - 1 - v, y = H - 1 - u;
        break;
    case 8:
        x = W - 1 - v, y = u;
        break;
    default:
        x = u, y = v;
        break;
    }
}

// The picture is held by reference and must outlive the encoder. The clamp keeps an MCU within the
// 16 × 16 planes.
BlockEncoder::BlockEncoder(const QImage& upright, const StoredFrame& frame, int maxH, int maxV)
    : m_picture(upright), m_frame(frame), m_maxH(std::clamp(maxH, 1, 2)), m_maxV(std::clamp(maxV, 1, 2)) {}

void BlockEncoder::convertMcu(int mx, int my) const {
    m_mcuX = mx;
    m_mcuY = my;
    const int w = 8 * m_maxH, h = 8 * m_maxV;
    const int lastX = m_frame.width() - 1, lastY = m_frame.height() - 1;
    const auto* bits = reinterpret_cast<const QRgb*>(m_picture.constBits());
    const qsizetype stride = m_picture.bytesPerLine() / 4;
    // Pixels past the picture's edge repeat its last row and column, as encoders pad.
    auto convert = [this](int at, QRgb p) {
        // The +128 offset of Cb and Cr cancels against the level shift, so only luma keeps a
        // constant: white gives 127, 0, 0 and black −128, 0, 0.
        const float r = float(qRed(p)), g = float(qGreen(p)), b = float(qBlue(p));
        // The colour transform of JFIF (ITU-R BT.601 full range), level-shifted.
        m_planes[0][at] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
        m_planes[1][at] = -0.168735892f * r - 0.331264108f * g + 0.5f * b;
        m_planes[2][at] = 0.5f * r - 0.418687589f * g - 0.081312411f * b;
    };
    if (m_frame.orientation() == 1) {
        for (int py = 0; py < h; ++py) {
            const QRgb* row = bits + qsizetype(std::min(my * h + py, lastY)) * stride;
            for (int px = 0; px < w; ++px)
                convert(py * 16 + px, row[std::min(mx * w + px, lastX)]);
        }
        return;
    }
    for (int py = 0; py < h; ++py) {
        // Clamping in stored coordinates, before the mapping, repeats the stored frame's edge.
        // With a width of 20 and 16-pixel MCUs, px 4 to 15 of MCU 1 all read column 19.
        const int y = std::min(my * h + py, lastY);
        for (int px = 0; px < w; ++px) {
            const int x = std::min(mx * w + px, lastX);
            int u, v;
            m_frame.toUpright(x, y, u, v);
            convert(py * 16 + px, bits[qsizetype(v) * stride + u]);
        }
    }
}

void BlockEncoder::encode(int channel, int h, int v, int bx, int by, const std::uint16_t* quant,
                          std::int16_t* out) const {
    // Plane samples averaged into one block sample per direction: 2 for chroma at h = 1 under maxH
    // = 2, 1 for luma at h = 2. Both h and v must lie between 1 and the frame's maxima.
    const int fx = m_maxH / h, fy = m_maxV / v;
    const int mx = bx / h, my = by / v;
    if (mx != m_mcuX || my != m_mcuY) convertMcu(mx, my);
    // The block's corner inside the MCU: bx = 5 with h = 2 is the second block of MCU 2, so ox =
    // 8.
    const int ox = (bx % h) * 8 * fx, oy = (by % v) * 8 * fy;
    const float* plane = m_planes[channel];
    const float share = 1.0f / float(fx * fy);
    float s[8][8];
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            float sum = 0;
            for (int dy = 0; dy < fy; ++dy)
                for (int dx = 0; dx < fx; ++dx)
                    sum += plane[(oy + j * fy + dy) * 16 + ox + i * fx + dx];
            s[j][i] = sum * share;
        }
    // Along the rows (s read transposed: lanes are rows), then along the columns.
    float columns[8][8], t[8][8], f[8][8];
    for (int x = 0; x < 8; ++x)
        for (int j = 0; j < 8; ++j)
            columns[x][j] = s[j][x];
    kDct.transform(columns, t); // t[u][j]
    float rows[8][8];
    for (int j = 0; j < 8; ++j)
        for (int u = 0; u < 8; ++u)
            rows[j][u] = t[u][j];
    kDct.transform(rows, f); // f[v][u]
    // Tables are compared by content, not by address, so a buffer refilled with another table is
    // noticed.
    if (std::memcmp(quant, m_quant, sizeof m_quant) != 0) {
        std::memcpy(m_quant, quant, sizeof m_quant);
        for (int k = 0; k < 64; ++k)
            m_reciprocal[k] = 1.0f / float(std::max<std::uint16_t>(quant[k], 1));
    }
    for (int vv = 0; vv < 8; ++vv)
        for (int u = 0; u < 8; ++u) {
            const float scaled = f[vv][u] * m_reciprocal[vv * 8 + u];
            // The cast cuts toward zero, hence the half with the sign of the value: −2.5 becomes
            // −3.
            const int rounded = int(scaled + (scaled >= 0 ? 0.5f : -0.5f)); // halves away from zero
            const int limit = vv == 0 && u == 0 ? 2047 : 1023;
            out[vv * 8 + u] = std::int16_t(std::clamp(rounded, -limit, limit));
        }
}

} // namespace pellucor::codec::jpeg
