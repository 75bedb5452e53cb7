/*
 * Turns 32-bit pictures into palette-indexed, black-and-white or colour-keyed ones. quantize and
 * quantizeForPalette first try to keep the exact colours; failing that, pixels are summed into a
 * coarse colour histogram, medianCut splits it into boxes, and each box yields its mean colour.
 * quantize then maps pixels by a weighted distance and may add a transparent entry, while the
 * refined path first moves the palette by k-means and maps by plain distance. Histograms, caches
 * and index maps are local to a call. Rows are read as QRgb, so the pixels must be 32-bit by the
 * time a loop runs.
 */
#include "platform/ColorQuantizer.h"

#include "platform/Error.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace pellucor::codec {

namespace {

constexpr int kCells = 32 * 32 * 32;

// Keeps the top 5 bits of each channel, red highest, so the index stays below kCells. For (200,
// 100, 50) the coordinates are 25, 12 and 6, giving 25 * 1024 + 12 * 32 + 6 = 25990. The box loops
// rebuild the same index from r, g and b, so the layouts must stay equal.
int cellOf(QRgb c) {
    return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
}

// Pixel count and channel sums of one histogram cell. The sums take the full 8-bit values, not the
// 5-bit coordinates, so a mean taken from them does not suffer from the coarse grid.
struct Cell {
    uint64_t count = 0, r = 0, g = 0, b = 0;
};

// A block of histogram cells. count is valid only after shrink has run on the box, and split
// relies on it to find the median.
struct Box {
    int lo[3], hi[3]; // inclusive cell coordinates
    uint64_t count = 0;
};

bool transparentPixel(QRgb c, bool alpha) {
    return alpha && qAlpha(c) < 128;
}

// The exact colours when there are at most maxColours of them, else empty.
QVector<QRgb> exactPalette(const QImage& picture, int maxColours, bool alpha) {
    std::unordered_map<QRgb, int> seen;
    QVector<QRgb> palette;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0, xEnd = picture.width(); x < xEnd; ++x) {
            if (transparentPixel(row[x], alpha)) continue;
            // Alpha is forced to 255 so that pixels differing only in alpha share one entry;
            // lookups in the resulting index must force it the same way.
            const QRgb c = row[x] | 0xFF000000u;
            if (seen.emplace(c, int(palette.size())).second) {
                // Reached only for a new colour, so a full palette here means one colour too many:
                // with maxColours 4, the fifth distinct colour gives up at once and the rest of
                // the picture is not scanned.
                if (palette.size() == maxColours) return {};
                palette.append(c);
            }
        }
    }
    return palette;
}

// Recounts the box and pulls its bounds in to the outermost occupied cells. Afterwards both end
// slabs on every axis hold pixels, which is what lets split produce two non-empty halves.
void shrink(Box& box, const std::vector<Cell>& cells) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    uint64_t count = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const Cell& c = cells[size_t(r << 10 | g << 5 | b)];
                if (!c.count) continue;
                count += c.count;
                const int v[3] = {r, g, b};
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], v[i]);
                    hi[i] = std::max(hi[i], v[i]);
                }
            }
    box.count = count;
    // With no pixels, lo and hi still hold their inverted start values (31 and 0), so the old
    // bounds are kept.
    if (count)
        for (int i = 0; i < 3; ++i) {
            box.lo[i] = lo[i];
            box.hi[i] = hi[i];
        }
}

// Splits box at the median of its longest side; false when it is a single cell.
bool split(Box& box, Box& other, const std::vector<Cell>& cells) {
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (box.hi[i] - box.lo[i] > box.hi[axis] - box.lo[axis]) axis = i;
    if (box.hi[axis] == box.lo[axis]) return false;
    // Pixels per coordinate along the chosen axis, summed over the other two axes.
    std::array<uint64_t, 32> slab{};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int v[3] = {r, g, b};
                slab[size_t(v[axis])] += cells[size_t(r << 10 | g << 5 | b)].count;
            }
    uint64_t running = 0;
    int cut = box.lo[axis];
    // Stops before hi so that the other half keeps at least one slab. With slabs of 10, 50 and 40
    // pixels the running sum is 10, then 60; 60 * 2 >= 100, so the cut falls after the second
    // slab.
    for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
        running += slab[size_t(v)];
        cut = v;
        if (running * 2 >= box.count) break;
    }
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    // Both halves still carry the count of the whole box, and their bounds may now be loose on the
    // other axes; shrink renews both.
    shrink(box, cells);
    shrink(other, cells);
    return true;
}

QRgb meanColour(const Box& box, const std::vector<Cell>& cells) {
    uint64_t n = 0, r = 0, g = 0, b = 0;
    for (int cr = box.lo[0]; cr <= box.hi[0]; ++cr)
        for (int cg = box.lo[1]; cg <= box.hi[1]; ++cg)
            for (int cb = box.lo[2]; cb <= box.hi[2]; ++cb) {
                const Cell& c = cells[size_t(cr << 10 | cg << 5 | cb)];
                n += c.count;
                r += c.r;
                g += c.g;
                b += c.b;
            }
    if (!n) return qRgb(0, 0, 0);
    // Adding n / 2 before dividing rounds to nearest instead of down: a sum of 7 over 2 pixels
    // gives (7 + 1) / 2 = 4.
    return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
}

// Starts from one box over the whole histogram and splits until there are maxColours boxes or only
// single cells remain, so the palette may come out shorter than asked. A histogram without pixels
// yields a single black entry, so callers get at least one colour.
QVector<QRgb> medianCut(const std::vector<Cell>& cells, int maxColours) {
    std::vector<Box> boxes(1, Box{{0, 0, 0}, {31, 31, 31}, 0});
    shrink(boxes[0], cells);
    if (!boxes[0].count) return {qRgb(0, 0, 0)};
    while (int(boxes.size()) < maxColours) {
        // Split the most populous box that can still be split.
        int best = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& b = boxes[size_t(i)];
            const bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
            // The strict comparison leaves ties with the earlier box, which keeps the result the
            // same from run to run.
            if (splittable && (best < 0 || b.count > boxes[size_t(best)].count)) best = i;
        }
        if (best < 0) break;
        Box other{};
        if (!split(boxes[size_t(best)], other, cells)) break;
        boxes.push_back(other);
    }
    QVector<QRgb> palette;
    for (const Box& b : boxes)
        if (b.count) palette.append(meanColour(b, cells));
    return palette;
}

// Linear search with squared channel differences weighted 3, 4 and 2, so an error in green costs
// most and one in blue least. Only the first count entries compete, and the lowest index wins a
// tie.
int nearest(const QVector<QRgb>& palette, int count, int r, int g, int b) {
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; i < count; ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

IndexedImage quantize(const QImage& source, int maxColours, bool alpha) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    IndexedImage out;
    out.width = picture.width();
    out.height = picture.height();
    out.indices.resize(size_t(out.width) * size_t(out.height));

    // An entry is given up for transparency only if some pixel needs it. From here on this flag
    // stands in for alpha, so an opaque picture keeps the full number of colours.
    bool anyTransparent = false;
    if (alpha)
        for (int y = 0; y < picture.height() && !anyTransparent; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0, xEnd = picture.width(); x < xEnd; ++x)
                if (qAlpha(row[x]) < 128) {
                    anyTransparent = true;
                    break;
                }
        }
    // The reserved entry comes off after clamping: 256 becomes 255 opaque colours plus the
    // transparent one at index 255 at most, which still fits the 8-bit indices.
    const int colours = std::clamp(maxColours, 2, 256) - (anyTransparent ? 1 : 0);

    QVector<QRgb> palette = exactPalette(picture, colours, anyTransparent);
    // An empty result also arises when no pixel is opaque; the histogram is then empty too and
    // medianCut supplies black.
    const bool exact = !palette.isEmpty();
    std::unordered_map<QRgb, int> exactIndex;
    std::vector<int16_t> cellIndex;
    if (exact) {
        for (int i = 0; i < palette.size(); ++i)
            exactIndex.emplace(palette[i], i);
    } else {
        std::vector<Cell> cells(kCells);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0, xEnd = picture.width(); x < xEnd; ++x) {
                if (transparentPixel(row[x], anyTransparent)) continue;
                Cell& c = cells[size_t(cellOf(row[x]))];
                ++c.count;
                c.r += uint64_t(qRed(row[x]));
                c.g += uint64_t(qGreen(row[x]));
                c.b += uint64_t(qBlue(row[x]));
            }
        }
        palette = medianCut(cells, colours);
        // -1 marks a cell not looked up yet. The entries are 16 bits wide because palette indices
        // up to 255 leave no spare value in 8 bits.
        cellIndex.assign(kCells, -1);
    }
    if (palette.isEmpty()) palette.append(qRgb(0, 0, 0));
    // Taken before the transparent entry is appended, so nearest cannot pick that entry for an
    // opaque pixel.
    const int opaqueCount = int(palette.size());
    if (anyTransparent) {
        out.transparentIndex = int(palette.size());
        palette.append(qRgba(0, 0, 0, 0));
    }

    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uint8_t* dst = out.indices.data() + size_t(y) * size_t(out.width);
        for (int x = 0, xEnd = picture.width(); x < xEnd; ++x) {
            const QRgb c = row[x];
            if (transparentPixel(c, anyTransparent)) {
                dst[x] = uint8_t(out.transparentIndex);
            } else if (exact) {
                // The colour is present for each opaque pixel, since exactPalette visited the same
                // pixels under the same flag.
                dst[x] = uint8_t(exactIndex[c | 0xFF000000u]);
            } else {
                // Nearest colour per 5-bit cell, measured from the cell's centre.
                int16_t& cached = cellIndex[size_t(cellOf(c))];
                // The search runs once per occupied cell, not once per pixel. Red values 200 to
                // 207 all measure from 204, so the answer does not depend on which pixel reaches
                // the cell first.
                if (cached < 0)
                    cached = int16_t(nearest(palette, opaqueCount, (qRed(c) & 0xF8) + 4,
                                             (qGreen(c) & 0xF8) + 4, (qBlue(c) & 0xF8) + 4));
                dst[x] = uint8_t(cached);
            }
        }
    }
    out.palette = palette;
    return out;
}

namespace {

// Enough passes for the palette to settle on photos; each costs a few milliseconds.
constexpr int kRefinePasses = 8;

// Lloyd's k-means over the histogram cells (each one its pixels' mean colour and count) from the
// median cut's palette: every pass moves each colour to the mean of the pixels nearest to it.
void refine(QVector<QRgb>& palette, const std::vector<Cell>& cells, int passes) {
    struct Point {
        float r, g, b;
        uint64_t count;
    };
    std::vector<Point> points;
    for (const Cell& c : cells)
        if (c.count)
            points.push_back(Point{float(c.r) / float(c.count), float(c.g) / float(c.count),
                                   float(c.b) / float(c.count), c.count});
    const int k = int(palette.size());
    // Centres stay in floating point through all passes, three values per colour; rounding between
    // passes could stop small moves from adding up.
    std::vector<float> centre(size_t(k) * 3);
    for (int i = 0; i < k; ++i) {
        centre[size_t(i) * 3] = float(qRed(palette[i]));
        centre[size_t(i) * 3 + 1] = float(qGreen(palette[i]));
        centre[size_t(i) * 3 + 2] = float(qBlue(palette[i]));
    }
    // Four values per colour: the count-weighted sums of red, green and blue, then the pixel
    // count.
    std::vector<double> sum(size_t(k) * 4);
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const Point& p : points) {
            int best = 0;
            float bestDistance = 1e30f;
            for (int i = 0; i < k; ++i) {
                const float dr = p.r - centre[size_t(i) * 3], dg = p.g - centre[size_t(i) * 3 + 1],
                            db = p.b - centre[size_t(i) * 3 + 2];
                const float d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            double* s = sum.data() + size_t(best) * 4;
            const double n = double(p.count);
            s[0] += double(p.r) * n;
            s[1] += double(p.g) * n;
            s[2] += double(p.b) * n;
            s[3] += n;
        }
        for (int i = 0; i < k; ++i) {
            const double* s = sum.data() + size_t(i) * 4;
            // A colour that attracted no cell keeps its place, which also avoids dividing by zero.
            if (s[3] == 0) continue;
            // The weight is the pixel count: cells with mean red 10 (3 pixels) and 20 (1 pixel)
            // move the centre to 50 / 4 = 12.5.
            for (int c = 0; c < 3; ++c)
                centre[size_t(i) * 3 + size_t(c)] = float(s[c] / s[3]);
        }
    }
    for (int i = 0; i < k; ++i)
        palette[i] = qRgb(qRound(centre[size_t(i) * 3]), qRound(centre[size_t(i) * 3 + 1]),
                          qRound(centre[size_t(i) * 3 + 2]));
}

// Unweighted counterpart of nearest, using the same distance as refine, so pixels are assigned by
// the measure the palette was fitted to.
int nearestPlain(const QVector<QRgb>& palette, int r, int g, int b) {
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0, n = int(palette.size()); i < n; ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

// Does no conversion or clamping itself: picture must already hold 32-bit pixels, and colours must
// not exceed 256 because indices are narrowed to 8 bits. quantizeForPalette ensures both before
// calling.
IndexedImage refinedMedianCut(const QImage& picture, int colours) {
    IndexedImage out;
    out.width = picture.width();
    out.height = picture.height();
    out.indices.resize(size_t(out.width) * size_t(out.height));
    std::vector<Cell> cells(kCells);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            Cell& c = cells[size_t(cellOf(row[x]))];
            ++c.count;
            c.r += uint64_t(qRed(row[x]));
            c.g += uint64_t(qGreen(row[x]));
            c.b += uint64_t(qBlue(row[x]));
        }
    }
    out.palette = medianCut(cells, colours);
    // Must come before the mapping below, as the cached indices hold only for the final palette.
    refine(out.palette, cells, kRefinePasses);
    // Nearest colour per cell of 6 bits per channel, measured from the cell's centre.
    std::vector<int16_t> cache(size_t(1) << 18, -1);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uint8_t* dst = out.indices.data() + size_t(y) * size_t(out.width);
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = row[x];
            int16_t& cached = cache[size_t((qRed(c) >> 2) << 12 | (qGreen(c) >> 2) << 6 | (qBlue(c) >> 2))];
            if (cached < 0)
                cached = int16_t(nearestPlain(out.palette, (qRed(c) & 0xFC) + 2, (qGreen(c) & 0xFC) + 2,
                                              (qBlue(c) & 0xFC) + 2));
            dst[x] = uint8_t(cached);
        }
    }
    return out;
}

IndexedImage quantizeForPalette(const QImage& source, int colours) {
    colours = std::clamp(colours, 2, 256);
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    IndexedImage out;
    // With alpha off, transparent pixels count by their stored colour like any other.
    QVector<QRgb> exact = exactPalette(picture, colours, false);
    if (!exact.isEmpty()) {
        out.width = picture.width();
        out.height = picture.height();
        out.indices.resize(size_t(out.width) * size_t(out.height));
        std::unordered_map<QRgb, uint8_t> index;
        for (int i = 0; i < exact.size(); ++i)
            index.emplace(exact[i], uint8_t(i));
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            uint8_t* dst = out.indices.data() + size_t(y) * size_t(out.width);
            for (int x = 0; x < out.width; ++x)
                dst[x] = index[row[x] | 0xFF000000u];
        }
        out.palette = exact;
    } else {
        out = refinedMedianCut(picture, colours);
    }
    // Padding comes after the pixels are mapped, so no index points at it. Five colours found with
    // 16 asked for gives 11 black entries at the end.
    while (out.palette.size() < colours)
        out.palette.append(qRgb(0, 0, 0));
    return out;
}

double paletteError(const QImage& source, const IndexedImage& indexed) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < indexed.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const uint8_t* idx = indexed.indices.data() + size_t(y) * size_t(indexed.width);
        // Each row is summed exactly in integers before it joins the floating-point total.
        uint64_t rowSum = 0;
        for (int x = 0; x < indexed.width; ++x) {
            const QRgb p = indexed.palette[idx[x]];
            const int dr = qRed(p) - qRed(row[x]), dg = qGreen(p) - qGreen(row[x]),
                      db = qBlue(p) - qBlue(row[x]);
            rowSum += uint64_t(dr * dr + dg * dg + db * db);
        }
        sum += double(rowSum);
    }
    const double samples = 3.0 * double(indexed.width) * double(indexed.height);
    // A single pixel off by 3 in red alone gives 9 / 3 = 3. A picture without pixels gives 0
    // rather than a division by zero.
    return samples > 0 ? sum / samples : 0;
}

} // namespace pellucor::codec

namespace pellucor::codec {

QImage reduceToBlackWhite(const QImage& source, bool stucki) {
    QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int w = picture.width();
    const int h = picture.height();
    // Stucki spreads the error over two rows ahead; three rows of error with a 2-pixel margin.
    std::vector<float> err(stucki ? size_t(3) * size_t(w + 4) : 0, 0.0f);
    // The three rows form a ring indexed by y modulo 3; the + 2 skips the left margin, so x - 2
    // and x + 2 stay inside the buffer at both edges.
    auto rowErr = [&](int dy, int y) { return err.data() + size_t((y + dy) % 3) * size_t(w + 4) + 2; };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x];
            float value = 0.299f * float(qRed(c)) + 0.587f * float(qGreen(c)) + 0.114f * float(qBlue(c));
            if (stucki) value += rowErr(0, y)[x];
            const bool white = value >= 127.5f;
            row[x] = white ? qRgba(255, 255, 255, qAlpha(c)) : qRgba(0, 0, 0, qAlpha(c));
            if (!stucki) continue;
            // 42 is the sum of the twelve weights below, so the whole error is passed on. A value
            // of 100 turns black and leaves 100 / 42, about 2.38 per unit of weight, or about 19
            // for the pixel to the right.
            const float e = (value - (white ? 255.0f : 0.0f)) / 42.0f;
            float* r0 = rowErr(0, y);
            float* r1 = rowErr(1, y);
            float* r2 = rowErr(2, y);
            r0[x + 1] += 8 * e;
            r0[x + 2] += 4 * e;
            r1[x - 2] += 2 * e;
            r1[x - 1] += 4 * e;
            r1[x] += 8 * e;
            r1[x + 1] += 4 * e;
            r1[x + 2] += 2 * e;
            r2[x - 2] += 1 * e;
            r2[x - 1] += 2 * e;
            r2[x] += 4 * e;
            r2[x + 1] += 2 * e;
            r2[x + 2] += 1 * e;
        }
        // The finished row's slot, margins included, is next used for row y + 3, so it has to be
        // zero before row y + 1 starts adding to it.
        if (stucki) std::fill(rowErr(0, y) - 2, rowErr(0, y) + w + 2, 0.0f);
    }
    return picture;
}

QImage clearColour(const QImage& source, QRgb rgb) {
    QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = rgb & 0x00FFFFFFu;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0, xEnd = picture.width(); x < xEnd; ++x)
            if ((row[x] & 0x00FFFFFFu) == key) row[x] = key;
    }
    return picture;
}

} // namespace pellucor::codec
