/*
 * Changes the marked pixels of a JPEG while keeping the coefficients of blocks without marks. The
 * markers up to the first scan are read into a layout, which also decides refusals. plan() then
 * maps touched cells to MCUs and, for a file with one sequential scan, records where each MCU
 * starts and its DC predictors. write() copies untouched MCUs and codes the others again, or goes
 * through libjpeg's coefficient arrays for other files and missing Huffman codes. setCrop() comes
 * before plan(), decodeTouched() and write() after it, and a stored refusal stops the later steps.
 */
#include "platform/JpegStamp.h"

#include "platform/Error.h"
#include "platform/JpegBitStream.h"
#include "platform/JpegBlockEncoder.h"
#include "platform/JpegCodec.h"
#include "platform/JpegHuffman.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace pellucor::codec::jpeg {

// ---------------------------------------------------------------- touched cells

TouchedCells::TouchedCells(QSize stored)
    : m_size(stored), m_columns((stored.width() + 7) / 8), m_rows((stored.height() + 7) / 8),
      m_cells(size_t(m_columns) * size_t(m_rows), 0) {}

// Takes a half-open pixel rectangle. Clamping comes first because MCUs at the right and bottom may
// reach past the picture, and an empty rectangle must not reach the shifts below. For x from 0 to
// 16 the last cell is 15 >> 3 = 1, so cell 2 is left out.
bool TouchedCells::anyIn(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_size.width());
    y1 = std::min(y1, m_size.height());
    if (x0 >= x1 || y0 >= y1) return false;
    for (int cy = y0 >> 3; cy <= (y1 - 1) >> 3; ++cy) {
        const std::uint8_t* row = m_cells.data() + size_t(cy) * size_t(m_columns);
        for (int cx = x0 >> 3; cx <= (x1 - 1) >> 3; ++cx)
            if (row[cx]) return true;
    }
    return false;
}

bool TouchedCells::any() const {
    return std::find(m_cells.begin(), m_cells.end(), 1) != m_cells.end();
}

namespace {

constexpr char kExifId[] = "Exif\0\0";
constexpr qsizetype kExifIdLen = 6;
constexpr qsizetype kMaxSegmentBody = 65533;

// ---------------------------------------------------------------- the file's structure

struct Component {
    int id = 0, h = 1, v = 1, quant = 0;
    int dcTable = 0, acTable = 0; // from the first scan
};

struct Segment {
    int marker = 0;
    qsizetype at = 0;   // of its 0xFF
    qsizetype size = 0; // marker and length included
};

// What is known of the file when its first scan starts. A table defined twice before that point
// holds its last definition, which is the one the scan uses.
struct FileLayout {
    int frameMarker = 0;
    int precision = 8, width = 0, height = 0;
    std::vector<Component> components;
    std::array<std::array<std::uint16_t, 64>, 4> quant{}; // natural order
    std::array<bool, 4> quantDefined{};
    std::array<HuffmanSpec, 4> dcSpecs, acSpecs;
    int restartInterval = 0;
    // -1 means that no Adobe segment was found, which colourRefusal must tell apart from a
    // transform of 0.
    int adobeTransform = -1;
    std::vector<Segment> segments; // between SOI and the first SOS
    // The first scan.
    std::vector<int> scanComponents; // indices into components, in the scan's order
    int ss = 0, se = 63, ah = 0, al = 0;
    Segment sos;
    qsizetype scanData = 0; // first byte after the SOS segment
    int maxH = 1, maxV = 1;
};

// C4, C8 and CC lie in the same range but are not frame headers: C4 holds Huffman tables, CC
// arithmetic conditioning, and C8 is reserved.
bool isFrameMarker(int m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Fills layout from the markers up to the first scan; returns a refusal or empty.
QString readLayout(const QByteArray& file, FileLayout& layout) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    const qsizetype n = file.size();
    const QString damaged = QStringLiteral("their JPEG data is damaged");
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return QStringLiteral("they are not JPEG files");
    qsizetype pos = 2;
    // Each round reads one marker segment and moves pos past it before the content is looked at,
    // so the branches need not advance pos themselves. The loop ends only by returning, at the
    // first scan or with a refusal.
    for (;;) {
        if (pos >= n || d[pos] != 0xFF) return damaged;
        const qsizetype at = pos;
        while (pos < n && d[pos] == 0xFF)
            ++pos;
        if (pos >= n) return damaged;
        const int marker = d[pos++];
        // TEM and the restart markers stand alone, without a length to read.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0xD9) return damaged;
        if (pos + 2 > n) return damaged;
        const qsizetype length = d[pos] << 8 | d[pos + 1];
        // The length counts its own two bytes, so less than 2 is impossible, and the whole segment
        // must lie in the file; the body reads below rely on this.
        if (length < 2 || pos + length > n) return damaged;
        const std::uint8_t* body = d + pos + 2;
        const qsizetype bodyLen = length - 2;
        const Segment segment{marker, at, pos + length - at};
        pos += length;
        if (marker == 0xDA) {
            if (layout.frameMarker == 0 || bodyLen < 1) return damaged;
            const int count = body[0];
            if (count < 1 || count > 4 || bodyLen != 1 + 2 * count + 3) return damaged;
            for (int k = 0; k < count; ++k) {
                const int id = body[1 + 2 * k];
                const auto found = std::find_if(layout.components.begin(), layout.components.end(),
                                                [id](const Component& c) { return c.id == id; });
                // A scan may only name components of the frame; the index kept in scanComponents
                // is what ties the scan's order to the frame's.
                if (found == layout.components.end()) return damaged;
                found->dcTable = body[2 + 2 * k] >> 4;
                found->acTable = body[2 + 2 * k] & 15;
                if (found->dcTable > 3 || found->acTable > 3) return damaged;
                layout.scanComponents.push_back(int(found - layout.components.begin()));
            }
            layout.ss = body[1 + 2 * count];
            layout.se = body[2 + 2 * count];
            layout.ah = body[3 + 2 * count] >> 4;
            layout.al = body[3 + 2 * count] & 15;
            layout.sos = segment;
            layout.scanData = pos;
            return {};
        }
        layout.segments.push_back(segment);
        if (isFrameMarker(marker)) {
            if (layout.frameMarker != 0) return damaged;
            layout.frameMarker = marker;
            // C0 and C1 are sequential and C2 progressive, all with Huffman coding; the
            // constructor later considers only C0 and C1 for the fast path.
            if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
                return QStringLiteral("their JPEG coding is lossless, hierarchical or arithmetic");
            if (bodyLen < 6) return damaged;
            layout.precision = body[0];
            layout.height = body[1] << 8 | body[2];
            layout.width = body[3] << 8 | body[4];
            const int count = body[5];
            if (bodyLen != 6 + 3 * count || count < 1) return damaged;
            for (int k = 0; k < count; ++k) {
                Component c;
                c.id = body[6 + 3 * k];
                c.h = body[7 + 3 * k] >> 4;
                c.v = body[7 + 3 * k] & 15;
                c.quant = body[8 + 3 * k];
                // Factors outside 1 to 4 are not valid JPEG, and the table number is checked here
                // because it later indexes arrays of four.
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return damaged;
                layout.maxH = std::max(layout.maxH, c.h);
                layout.maxV = std::max(layout.maxV, c.v);
                layout.components.push_back(c);
            }
        } else if (marker == 0xDB) {
            for (qsizetype p = 0; p < bodyLen;) {
                const int precision = body[p] >> 4, id = body[p] & 15;
                // 65 bytes for an 8-bit table, 129 for a 16-bit one; the loop goes on because one
                // segment may hold several.
                const qsizetype need = 1 + 64 * (precision ? 2 : 1);
                if (id > 3 || precision > 1 || p + need > bodyLen) return damaged;
                for (int k = 0; k < 64; ++k) {
                    const std::uint16_t q =
                        precision ? std::uint16_t(body[p + 1 + 2 * k] << 8 | body[p + 2 + 2 * k])
                                  : body[p + 1 + k];
                    // The file lists the steps in zig-zag order; they are kept in natural order,
                    // the order in which decodeBlock and encodeBlock hold coefficients.
                    layout.quant[size_t(id)][kZigZag[size_t(k)]] = q;
                }
                layout.quantDefined[size_t(id)] = true;
                p += need;
            }
        } else if (marker == 0xC4) {
            for (qsizetype p = 0; p < bodyLen;) {
                if (p + 17 > bodyLen) return damaged;
                const int tableClass = body[p] >> 4, id = body[p] & 15;
                if (tableClass > 1 || id > 3) return damaged;
                HuffmanSpec spec;
                int total = 0;
                for (int l = 1; l <= 16; ++l) {
                    spec.counts[size_t(l)] = body[p + l];
                    total += body[p + l];
                }
                // Must hold before the copy: symbols has room for 256, and the counts could add up
                // to 16 × 255.
                if (total > 256 || p + 17 + total > bodyLen) return damaged;
                std::memcpy(spec.symbols.data(), body + p + 17, size_t(total));
                spec.symbolCount = total;
                spec.defined = true;
                (tableClass == 0 ? layout.dcSpecs : layout.acSpecs)[size_t(id)] = spec;
                p += 17 + total;
            }
        } else if (marker == 0xDD) {
            if (bodyLen < 2) return damaged;
            layout.restartInterval = body[0] << 8 | body[1];
        } else if (marker == 0xEE && bodyLen >= 12 && std::memcmp(body, "Adobe", 5) == 0) {
            layout.adobeTransform = body[11];
        }
    }
}

// Why the frame cannot be stamped (colour, sampling), or empty.
QString colourRefusal(const FileLayout& layout) {
    if (layout.precision != 8) return QStringLiteral("they have more than 8 bits per sample");
    if (layout.components.size() == 1) return QStringLiteral("they are greyscale");
    if (layout.components.size() == 4) return QStringLiteral("they are CMYK");
    if (layout.components.size() != 3)
        return QStringLiteral("they have an unusual number of colour components");
    const auto& c = layout.components;
    // A transform of 0 on three components means they were stored without conversion to YCbCr;
    // files without an Adobe segment may say the same by the ids R, G and B.
    if (layout.adobeTransform == 0 || (c[0].id == 'R' && c[1].id == 'G' && c[2].id == 'B'))
        return QStringLiteral("they are stored as RGB, not YCbCr");
    // With chroma at 1 × 1 and luma at most 2 × 2, maxH and maxV are the luma factors. The
    // footprints and eighthPicture build on that.
    const bool chromaFull = c[1].h == 1 && c[1].v == 1 && c[2].h == 1 && c[2].v == 1;
    if (!chromaFull || c[0].h > 2 || c[0].v > 2)
        return QStringLiteral("their colour sampling is not 4:4:4, 4:2:2 or 4:2:0");
    for (const Component& comp : c)
        if (!layout.quantDefined[size_t(comp.quant)]) return QStringLiteral("their JPEG data is damaged");
    return {};
}

// ---------------------------------------------------------------- metadata

// The segments before the frame data as the ordinary JPEG writer carries them: the EXIF block
// replaced by the caller's, the JFIF density set to a new DPI, and the multi-picture index
// (APP2 "MPF") left out, since the pictures it points to after the end are not written.
struct Carried {
    int marker;
    QByteArray body;
};

std::vector<Carried> carriedMetadata(const QByteArray& file, const FileLayout& layout,
                                     const std::optional<QByteArray>& exif, int newDpi) {
    // exif has three cases: not set keeps the source's block, empty removes it, and anything else
    // replaces it or adds one. A block too large for one segment leaves the source's in place. A
    // newDpi of 0 or less leaves the density alone.
    struct {
        const std::optional<QByteArray>& exif;
        int newDpi;
    } input{exif, newDpi};
    std::vector<Carried> out;
    bool exifWritten = false, jfifSeen = false;
    auto exifBody = [&]() { return QByteArray(kExifId, kExifIdLen) + *input.exif; };
    const bool exifFits = input.exif && input.exif->size() + kExifIdLen <= kMaxSegmentBody;
    const bool exifDropped = input.exif && input.exif->isEmpty();
    for (const Segment& s : layout.segments) {
        const bool app = s.marker >= 0xE0 && s.marker <= 0xEF;
        // Only application and comment segments are metadata here; tables and the frame header are
        // copied by write() or written by libjpeg.
        if (!app && s.marker != 0xFE) continue;
        QByteArray body = file.mid(s.at + 4, s.size - 4);
        if (s.marker == 0xE1 && !exifWritten && body.startsWith(QByteArray(kExifId, kExifIdLen))) {
            exifWritten = true;
            if (exifDropped) continue;
            if (exifFits) body = exifBody();
        } else if (s.marker == 0xE0 && body.startsWith(QByteArray("JFIF\0", 5)) && body.size() >= 12) {
            jfifSeen = true;
            if (input.newDpi > 0) {
                const auto dpi = quint16(std::clamp(input.newDpi, 1, 65535));
                // Unit 1 is dots per inch. The density fields at 8 and 10 end at byte 12, hence
                // the size check in the condition.
                body[7] = 1;
                qToBigEndian<quint16>(dpi, body.data() + 8);
                qToBigEndian<quint16>(dpi, body.data() + 10);
            }
        } else if (s.marker == 0xE2 && body.startsWith(QByteArray("MPF\0", 4))) {
            continue;
        }
        out.push_back({s.marker, body});
    }
    std::vector<Carried> first;
    // With no JFIF segment to change, a 14-byte one is made: version 1.1, unit 1, both densities
    // and a thumbnail of 0 × 0.
    if (!jfifSeen && input.newDpi > 0) {
        QByteArray jfif("JFIF\0\x01\x01\x01", 8);
        char density[4];
        const auto dpi = quint16(std::clamp(input.newDpi, 1, 65535));
        qToBigEndian<quint16>(dpi, density);
        qToBigEndian<quint16>(dpi, density + 2);
        jfif.append(density, 4).append("\0\0", 2);
        first.push_back({0xE0, jfif});
    }
    if (!exifWritten && exifFits && !input.exif->isEmpty()) first.push_back({0xE1, exifBody()});
    out.insert(out.begin(), first.begin(), first.end());
    return out;
}

void appendSegment(QByteArray& out, int marker, const QByteArray& body) {
    char head[4] = {char(0xFF), char(marker), 0, 0};
    // The length field counts itself, so body may hold at most 65533 bytes before the 16-bit value
    // would wrap.
    qToBigEndian<quint16>(quint16(body.size() + 2), head + 2);
    out.append(head, 4).append(body);
}

// ---------------------------------------------------------------- which blocks the marks touch

struct BlockFootprint {
    int fx, fy; // pixels per sample
    // A 4:2:0 chroma block has fx = fy = 2 and covers 16 × 16 pixels; block 3 across spans the
    // pixels 48 to 63.
    bool touched(const TouchedCells& cells, int bx, int by) const {
        return cells.anyIn(bx * 8 * fx, by * 8 * fy, (bx + 1) * 8 * fx, (by + 1) * 8 * fy);
    }
};

// ---------------------------------------------------------------- baseline: copy what is untouched

struct Interval {
    std::uint64_t bitStart = 0, bitEnd = 0; // in the unstuffed data
    qsizetype rawStart = 0, rawEnd = 0;     // in the file, stuffed, without the RST marker
    std::uint64_t dataEnd = 0;              // after its last MCU
};

struct UnstuffedScan {
    std::vector<std::uint8_t> data; // padded with zeros for BitCursor
    std::vector<Interval> intervals;
    qsizetype end = 0; // the marker that ends the scan
};

// Copies the scan with each stuffed FF 00 turned back into FF, and notes an interval at each
// restart marker. False when the file ends before a marker closes the scan.
bool unstuff(const QByteArray& file, qsizetype from, UnstuffedScan& scan) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    const qsizetype n = file.size();
    scan.data.reserve(size_t(n - from) + 16);
    Interval current;
    current.rawStart = from;
    qsizetype p = from;
    for (;;) {
        const void* ff = std::memchr(d + p, 0xFF, size_t(n - p));
        if (!ff) return false; // no end of the scan
        const qsizetype at = static_cast<const std::uint8_t*>(ff) - d;
        scan.data.insert(scan.data.end(), d + p, d + at);
        qsizetype q = at + 1;
        while (q < n && d[q] == 0xFF)
            ++q;
        if (q >= n) return false;
        const int m = d[q];
        if (m == 0x00) {
            scan.data.push_back(0xFF);
            p = q + 1;
            continue;
        }
        current.rawEnd = at;
        // At this point bitEnd includes the padding bits of the interval's last byte; locate()
        // finds where the data proper ends.
        current.bitEnd = std::uint64_t(scan.data.size()) * 8;
        scan.intervals.push_back(current);
        if (m >= 0xD0 && m <= 0xD7) {
            current = Interval();
            current.rawStart = q + 1;
            current.bitStart = std::uint64_t(scan.data.size()) * 8;
            p = q + 1;
            continue;
        }
        scan.end = at;
        // The bit reader looks at a 64-bit window that may reach past the last byte of the scan;
        // the zeros keep such reads inside the vector.
        scan.data.insert(scan.data.end(), 16, 0);
        return true;
    }
}

// Whether only EOI follows the scan (one scan in the file).
bool endsAfterScan(const QByteArray& file, qsizetype at) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    // Tables or a further scan after the first one would be data that a single pass does not
    // cover, so anything but EOI says no.
    qsizetype p = at;
    while (p < file.size() && d[p] == 0xFF)
        ++p;
    return p < file.size() && d[p] == 0xD9;
}

// MissingCode lets JpegStamper::write() go on to libjpeg with new tables, while Damaged ends in a
// refusal.
enum class FastOutcome { Written, MissingCode, Damaged };

// Tables that hold a code for every symbol a sequential block can need: what the regions decoded
// on their own are written with, whatever the source's tables lack.
HuffmanSpec completeDcSpec() {
    HuffmanSpec spec;
    // Twelve codes of 4 bits, 0000 to 1011, for the sizes 0 to 11 that decodeBlock lets through.
    spec.counts[4] = 12;
    for (int k = 0; k < 12; ++k)
        spec.symbols[size_t(k)] = std::uint8_t(k);
    spec.symbolCount = 12;
    spec.defined = true;
    return spec;
}

HuffmanSpec completeAcSpec() {
    HuffmanSpec spec;
    int n = 0;
    spec.symbols[size_t(n++)] = 0x00;
    spec.symbols[size_t(n++)] = 0xF0;
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size)
            spec.symbols[size_t(n++)] = std::uint8_t(run << 4 | size);
    // 2 + 16 × 10 = 162 symbols share the length 8, well under its 256 codes. Sizes stop at 10, so
    // encodeBlock fails on a larger one.
    spec.counts[8] = std::uint8_t(n);
    spec.symbolCount = n;
    spec.defined = true;
    return spec;
}

void appendHuffmanTable(QByteArray& body, int tableClass, int id, const HuffmanSpec& spec) {
    body.append(char(tableClass << 4 | id));
    for (int l = 1; l <= 16; ++l)
        body.append(char(spec.counts[size_t(l)]));
    body.append(reinterpret_cast<const char*>(spec.symbols.data()), spec.symbolCount);
}

// A rectangle of MCUs: [x0, x1) × [y0, y1).
struct McuRect {
    int x0, y0, x1, y1;
    int count() const { return (x1 - x0) * (y1 - y0); }
};

// The rectangles that cover the touched MCUs with one MCU to spare on every side (smoothed
// chroma reaches across an MCU's edge): rows with marks close together make one band, and a band's
// columns with marks close together one rectangle.
std::vector<McuRect> touchedRegions(const std::vector<std::uint8_t>& touched, int columns, int rows) {
    constexpr int kGap = 4; // MCUs between marks that are decoded rather than start a new region
    std::vector<McuRect> regions;
    std::vector<std::uint8_t> used(static_cast<size_t>(columns));
    for (int y = 0; y < rows;) {
        auto rowTouched = [&](int r) {
            const auto begin = touched.begin() + std::ptrdiff_t(r) * columns;
            return std::find(begin, begin + columns, 1) != begin + columns;
        };
        if (!rowTouched(y)) {
            ++y;
            continue;
        }
        // For marks in rows 2, 5 and 10 the band grows to 5, as 5 - 2 is within the gap, and stops
        // before 10, which starts the next band; end is then cut back to 6.
        int end = y + 1, last = y;
        for (; end < rows && end - last <= kGap; ++end)
            if (rowTouched(end)) last = end;
        end = last + 1;
        std::fill(used.begin(), used.end(), 0);
        for (int r = y; r < end; ++r)
            for (int x = 0; x < columns; ++x)
                used[size_t(x)] |= touched[size_t(r) * size_t(columns) + size_t(x)];
        for (int x = 0; x < columns;) {
            if (!used[size_t(x)]) {
                ++x;
                continue;
            }
            int right = x;
            for (int k = x + 1; k < columns && k - right <= kGap; ++k)
                if (used[size_t(k)]) right = k;
            // Widened by one MCU and clipped to the picture: marks in columns 2 to 5 give x0 = 1
            // and x1 = 7. Since neighbouring bands and rectangles are more than kGap apart, the
            // margin of one does not reach the marks of another.
            regions.push_back({std::max(0, x - 1), std::max(0, y - 1), std::min(columns, right + 2),
                               std::min(rows, end + 1)});
            x = right + 1;
        }
        y = end;
    }
    return regions;
}

// The fast path for one sequential scan. prepare() and then locate() must succeed before write(),
// writeArea() or regionFile() is called, as these read position, predictors and dc. layout is held
// by reference and has to outlive the object.
struct Baseline {
    explicit Baseline(const FileLayout& l) : layout(l) {}
    const FileLayout& layout;
    std::array<HuffmanDecoder, 4> dcDec, acDec;
    std::array<HuffmanEncoder, 4> dcEnc, acEnc;
    int mcusX = 0, mcusY = 0, total = 0, perInterval = 0;
    UnstuffedScan scan;
    std::vector<std::uint64_t> position;  // of each MCU
    std::vector<std::int16_t> predictors; // at each MCU, per scan component
    // Every block's DC, per scan component, row by row of blocks (the written file's after write).
    std::array<std::vector<std::int16_t>, 4> dc;
    std::array<int, 4> dcStride{};

    // The output's first MCU in this file's grid (a crop on MCU boundaries); the touched cells and
    // the block encoder count blocks from there.
    int offsetX = 0, offsetY = 0;

    int blocksOf(const Component& c) const { return c.h * c.v; }

    bool prepare() {
        for (int k : layout.scanComponents) {
            const Component& c = layout.components[size_t(k)];
            if (!dcDec[size_t(c.dcTable)].build(layout.dcSpecs[size_t(c.dcTable)]) ||
                !acDec[size_t(c.acTable)].build(layout.acSpecs[size_t(c.acTable)]))
                return false;
            // The results need no check: the decoders have just accepted the same specs.
            dcEnc[size_t(c.dcTable)].build(layout.dcSpecs[size_t(c.dcTable)]);
            acEnc[size_t(c.acTable)].build(layout.acSpecs[size_t(c.acTable)]);
        }
        // Partial MCUs at the edge are coded whole, so the count rounds up: 100 pixels at maxH 2
        // take 7 MCUs of 16.
        mcusX = (layout.width + 8 * layout.maxH - 1) / (8 * layout.maxH);
        mcusY = (layout.height + 8 * layout.maxV - 1) / (8 * layout.maxV);
        total = mcusX * mcusY;
        // Without restart markers the scan is one interval, so the code below needs no special
        // case.
        perInterval = layout.restartInterval > 0 ? layout.restartInterval : total;
        return total > 0;
    }

    // Blocks lie row by row across the component, not MCU by MCU: with h = 2, MCU 3 of a row holds
    // columns 6 and 7.
    std::int16_t& dcOf(size_t s, const Component& c, int mx, int my, int i, int j) {
        return dc[s][size_t(my * c.v + j) * size_t(dcStride[s]) + size_t(mx * c.h + i)];
    }

    // One pass over the entropy-coded data: where each MCU starts, the DC predictors there and
    // every block's DC.
    bool locate(const QByteArray& file) {
        if (!unstuff(file, layout.scanData, scan) || !endsAfterScan(file, scan.end)) return false;
        // 100 MCUs with a restart interval of 30 make 4 intervals, the last with 10.
        const size_t expected = size_t((total + perInterval - 1) / perInterval);
        // A restart marker right before the end leaves an empty interval behind.
        if (scan.intervals.size() == expected + 1 &&
            scan.intervals.back().bitEnd == scan.intervals.back().bitStart)
            scan.intervals.pop_back();
        if (scan.intervals.size() != expected) return false;
        const size_t comps = layout.scanComponents.size();
        position.resize(size_t(total));
        predictors.resize(size_t(total) * comps);
        for (size_t s = 0; s < comps; ++s) {
            const Component& c = layout.components[size_t(layout.scanComponents[s])];
            dcStride[s] = mcusX * c.h;
            dc[s].assign(size_t(dcStride[s]) * size_t(mcusY * c.v), 0);
        }
        for (size_t k = 0; k < expected; ++k) {
            Interval& interval = scan.intervals[k];
            BitCursor in(scan.data.data(), interval.bitStart);
            // DC prediction starts at zero in each interval, as the format demands.
            std::array<int, 4> pred{};
            const int first = int(k) * perInterval, last = std::min(total, first + perInterval);
            for (int m = first; m < last; ++m) {
                position[size_t(m)] = in.position();
                const int mx = m % mcusX, my = m / mcusX;
                for (size_t s = 0; s < comps; ++s) {
                    // Taken before the component's first block is read: this is what its DC
                    // difference refers to, and what the output's predictor must equal for these
                    // bits to be copied.
                    predictors[size_t(m) * comps + s] = std::int16_t(pred[s]);
                    const Component& c = layout.components[size_t(layout.scanComponents[s])];
                    for (int j = 0; j < c.v; ++j)
                        for (int i = 0; i < c.h; ++i) {
                            if (!decodeBlock(in, dcDec[size_t(c.dcTable)], acDec[size_t(c.acTable)], pred[s],
                                             nullptr))
                                return false;
                            dcOf(s, c, mx, my, i, j) = std::int16_t(pred[s]);
                        }
                }
                // Damaged data may still match codes and run on into the next interval; passing
                // this one's end gives it away.
                if (in.position() > interval.bitEnd) return false;
            }
            // The padding bits after this point are not copied, since they belong to the old
            // alignment.
            interval.dataEnd = in.position();
        }
        return true;
    }

    // Decodes MCU m, replaces its touched blocks when remake, and writes it against outPred.
    FastOutcome rewriteMcu(StuffingBitWriter& out, int m, const BlockEncoder* remake,
                           const TouchedCells& cells, std::array<int, 4>& outPred) {
        // pred follows the source and outPred the output. They differ after a changed block, so an
        // untouched block keeps its coefficients but may get a new DC difference. A null remake
        // skips the test for marks and only codes again.
        const size_t comps = layout.scanComponents.size();
        BitCursor in(scan.data.data(), position[size_t(m)]);
        const int mx = m % mcusX, my = m / mcusX;
        alignas(16) std::int16_t block[64];
        for (size_t s = 0; s < comps; ++s) {
            const int ci = layout.scanComponents[s];
            const Component& c = layout.components[size_t(ci)];
            int pred = predictors[size_t(m) * comps + s];
            const BlockFootprint footprint{layout.maxH / c.h, layout.maxV / c.v};
            for (int j = 0; j < c.v; ++j)
                for (int i = 0; i < c.h; ++i) {
                    if (!decodeBlock(in, dcDec[size_t(c.dcTable)], acDec[size_t(c.acTable)], pred, block))
                        return FastOutcome::Damaged;
                    // Blocks are counted from the crop's first MCU, since cells and encoder know
                    // only the cropped picture.
                    const int bx = (mx - offsetX) * c.h + i, by = (my - offsetY) * c.v + j;
                    if (remake && footprint.touched(cells, bx, by)) {
                        remake->encode(ci, c.h, c.v, bx, by, layout.quant[size_t(c.quant)].data(), block);
                        // Keeps dc in step with what is written, so that the eighth-scale picture
                        // can be built from it without decoding the new file.
                        dcOf(s, c, mx, my, i, j) = block[0];
                    }
                    // The source's tables are reused, and optimised ones may lack a symbol that
                    // the new coefficients need.
                    if (!encodeBlock(out, dcEnc[size_t(c.dcTable)], acEnc[size_t(c.acTable)], outPred[s],
                                     block))
                        return FastOutcome::MissingCode;
                }
        }
        return FastOutcome::Written;
    }

    FastOutcome write(const QByteArray& file, const std::vector<std::uint8_t>& touched,
                      const TouchedCells& cells, const BlockEncoder& encoder, QByteArray& out) {
        StuffingBitWriter bits(out);
        const size_t comps = layout.scanComponents.size();
        for (size_t k = 0; k < scan.intervals.size(); ++k) {
            const Interval& interval = scan.intervals[k];
            if (k > 0) {
                // The number counts from 0 to 7 and starts over: the marker before interval 1 is
                // D0, as is the one before interval 9.
                const char rst[2] = {char(0xFF), char(0xD0 + int((k - 1) & 7))};
                bits.appendRaw(rst, 2);
            }
            const int first = int(k) * perInterval, last = std::min(total, first + perInterval);
            // Predictors restart with the interval, so changes before it do not alter the meaning
            // of its bytes.
            if (std::find(touched.begin() + first, touched.begin() + last, 1) == touched.begin() + last) {
                // Nothing touched here: the interval's bytes as they are.
                bits.appendRaw(file.constData() + interval.rawStart, interval.rawEnd - interval.rawStart);
                continue;
            }
            std::array<int, 4> outPred{};
            for (int m = first; m < last;) {
                // With MCU 5 touched in an interval of ten, 0 to 4 are copied, 5 is coded with the
                // marks, 6 is coded again because the DC before it changed, and 7 to 9 are copied,
                // since after 6 the output's predictors equal the source's.
                if (!touched[size_t(m)] && (m == first || !touched[size_t(m - 1)])) {
                    int e = m;
                    while (e < last && !touched[size_t(e)])
                        ++e;
                    bits.copy(scan.data.data(), position[size_t(m)],
                              e < last ? position[size_t(e)] : interval.dataEnd);
                    // The copied bits left the output at the source's DC values, so the MCU at e
                    // has to be coded against the predictors it had there.
                    if (e < last)
                        for (size_t s = 0; s < comps; ++s)
                            outPred[s] = predictors[size_t(e) * comps + s];
                    m = e;
                    continue;
                }
                // A touched MCU, or the first untouched one after it, whose DC differences change.
                const FastOutcome done =
                    rewriteMcu(bits, m, touched[size_t(m)] ? &encoder : nullptr, cells, outPred);
                if (done != FastOutcome::Written) return done;
                ++m;
            }
            // The restart marker and the interval after it have to start on a whole byte.
            bits.padToByte();
        }
        bits.padToByte();
        return FastOutcome::Written;
    }

    // The MCUs of area alone (a crop), without restart markers: an MCU is copied bit for bit
    // where it is untouched and its DC predictors are those it has in this file; the others are
    // coded again.
    FastOutcome writeArea(const std::vector<std::uint8_t>& touched, const TouchedCells& cells,
                          const BlockEncoder& encoder, const McuRect& area, QByteArray& out) {
        StuffingBitWriter bits(out);
        const size_t comps = layout.scanComponents.size();
        std::array<int, 4> outPred{};
        std::uint64_t from = 0, to = 0;
        bool pending = false;
        // Copies wait in from and to so that neighbouring MCUs go out in one call; flush() must
        // run before other bits are written, or the order would break.
        auto flush = [&] {
            if (pending) bits.copy(scan.data.data(), from, to);
            pending = false;
        };
        for (int my = area.y0; my < area.y1; ++my)
            for (int mx = area.x0; mx < area.x1; ++mx) {
                const int m = my * mcusX + mx;
                // A crop gives MCUs new neighbours. The first one in a row followed the MCU left
                // of the crop in the source, and here follows the end of the row above; its bits
                // can be kept only if the DC values before it happen to be equal.
                bool same = !touched[size_t(m)];
                for (size_t s = 0; s < comps && same; ++s)
                    same = predictors[size_t(m) * comps + s] == outPred[s];
                if (!same) {
                    flush();
                    const FastOutcome done =
                        rewriteMcu(bits, m, touched[size_t(m)] ? &encoder : nullptr, cells, outPred);
                    if (done != FastOutcome::Written) return done;
                    continue;
                }
                const int interval = m / perInterval;
                // The next MCU's start is this one's end within an interval; the last of an
                // interval ends at dataEnd, before the padding.
                const std::uint64_t end = m + 1 < total && (m + 1) / perInterval == interval
                                              ? position[size_t(m) + 1]
                                              : scan.intervals[size_t(interval)].dataEnd;
                // Joined only if the bits follow on directly; padding or skipped columns in
                // between start a new stretch.
                if (pending && to == position[size_t(m)]) {
                    to = end;
                } else {
                    flush();
                    from = position[size_t(m)];
                    to = end;
                    pending = true;
                }
                for (size_t s = 0; s < comps; ++s) {
                    const Component& c = layout.components[size_t(layout.scanComponents[s])];
                    // The last block of each component in coding order leaves its DC as the
                    // predictor, the same as if it had been coded here.
                    outPred[s] = dcOf(s, c, mx, my, c.h - 1, c.v - 1);
                }
            }
        flush();
        bits.padToByte();
        return FastOutcome::Written;
    }

    // The MCUs of r as a file of their own (baseline, complete tables, no restart markers), which
    // libjpeg decodes as it decodes them in the whole file, edges aside.
    bool regionFile(const McuRect& r, QByteArray& out) const {
        const int mw = 8 * layout.maxH, mh = 8 * layout.maxV;
        // A region at the right or bottom edge ends with the picture and not with its last MCU, so
        // the part decodes to no more pixels than the photo has there.
        const int width = std::min(r.x1 * mw, layout.width) - r.x0 * mw;
        const int height = std::min(r.y1 * mh, layout.height) - r.y0 * mh;
        out.clear();
        out.append("\xFF\xD8", 2);
        // JFIF says YCbCr whatever the component ids.
        appendSegment(out, 0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
        bool wide = false;
        QByteArray dqt;
        std::array<bool, 4> written{};
        for (const Component& c : layout.components) {
            if (written[size_t(c.quant)]) continue;
            written[size_t(c.quant)] = true;
            const auto& q = layout.quant[size_t(c.quant)];
            // Baseline allows 8-bit steps only, so one step above 255 makes its table 16-bit and
            // the frame extended sequential (C1).
            const bool sixteen = std::any_of(q.begin(), q.end(), [](std::uint16_t v) { return v > 255; });
            wide |= sixteen;
            dqt.append(char((sixteen ? 0x10 : 0) | c.quant));
            for (int k = 0; k < 64; ++k) {
                const std::uint16_t v = q[kZigZag[size_t(k)]];
                if (sixteen) dqt.append(char(v >> 8));
                dqt.append(char(v & 0xFF));
            }
        }
        appendSegment(out, 0xDB, dqt);
        QByteArray sof;
        sof.append(char(8)).append(char(height >> 8)).append(char(height & 0xFF));
        sof.append(char(width >> 8)).append(char(width & 0xFF)).append(char(layout.components.size()));
        for (const Component& c : layout.components)
            sof.append(char(c.id)).append(char(c.h << 4 | c.v)).append(char(c.quant));
        appendSegment(out, wide ? 0xC1 : 0xC0, sof);
        static const HuffmanSpec dcSpec = completeDcSpec(), acSpec = completeAcSpec();
        QByteArray dht;
        appendHuffmanTable(dht, 0, 0, dcSpec);
        appendHuffmanTable(dht, 1, 0, acSpec);
        appendSegment(out, 0xC4, dht);
        QByteArray sos;
        // The table byte 0 points each component at the one DC and the one AC table written above,
        // whatever tables it used in the source.
        sos.append(char(layout.scanComponents.size()));
        for (int k : layout.scanComponents)
            sos.append(char(layout.components[size_t(k)].id)).append(char(0));
        sos.append(char(0)).append(char(63)).append(char(0));
        appendSegment(out, 0xDA, sos);

        HuffmanEncoder dcEncoder, acEncoder;
        dcEncoder.build(dcSpec);
        acEncoder.build(acSpec);
        StuffingBitWriter bits(out);
        const size_t comps = layout.scanComponents.size();
        // The region is one scan of its own, so its prediction starts at zero, while pred takes up
        // the source's at each MCU.
        std::array<int, 4> outPred{};
        alignas(16) std::int16_t block[64];
        for (int my = r.y0; my < r.y1; ++my)
            for (int mx = r.x0; mx < r.x1; ++mx) {
                const int m = my * mcusX + mx;
                BitCursor in(scan.data.data(), position[size_t(m)]);
                for (size_t s = 0; s < comps; ++s) {
                    const Component& c = layout.components[size_t(layout.scanComponents[s])];
                    int pred = predictors[size_t(m) * comps + s];
                    for (int b = 0, count = blocksOf(c); b < count; ++b)
                        if (!decodeBlock(in, dcDec[size_t(c.dcTable)], acDec[size_t(c.acTable)], pred,
                                         block) ||
                            !encodeBlock(bits, dcEncoder, acEncoder, outPred[s], block))
                            return false;
                }
            }
        bits.padToByte();
        out.append("\xFF\xD9", 2);
        return true;
    }
};

// ---------------------------------------------------------------- the eighth-scale picture

// Each 8 × 8 luma block as one pixel from the blocks' DC values (chroma from the blocks that
// cover it), as a 1/8 decode shows it, near enough for a thumbnail or a preview. dcAt(component
// index, bx, by) gives a block's quantised DC.
template <typename DcAt>
QImage eighthPicture(const FileLayout& layout, const std::array<std::array<std::uint16_t, 64>, 4>& quant,
                     DcAt dcAt) {
    const int w = (layout.width + 7) / 8, h = (layout.height + 7) / 8;
    QImage picture(w, h, QImage::Format_ARGB32);
    if (picture.isNull()) return picture;
    const auto& c = layout.components;
    auto level = [&](int ci, int bx, int by) {
        // The DC times its step is 8 × the block's mean above or below 128: a DC of 10 at step 16
        // gives 160, (160 + 4) >> 3 = 20 and a level of 148.
        const int v = dcAt(ci, bx, by) * int(quant[size_t(c[size_t(ci)].quant)][0]);
        return float(std::clamp(((v + 4) >> 3) + 128, 0, 255));
    };
    const int fx = layout.maxH, fy = layout.maxV; // luma blocks per chroma block
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Luma has the largest factors, so its index is x and y themselves; at 4:2:0 the
            // pixels 6 and 7 of a row share chroma block 3.
            const float luma = level(0, x * c[0].h / fx, y * c[0].v / fy);
            const float cb = level(1, x / fx, y / fy) - 128.0f, cr = level(2, x / fx, y / fy) - 128.0f;
            auto channel = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
            row[x] = qRgb(channel(luma + 1.402f * cr), channel(luma - 0.344136f * cb - 0.714136f * cr),
                          channel(luma + 1.772f * cb));
        }
    }
    return picture;
}

// ---------------------------------------------------------------- coefficients through libjpeg

struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to pub, and onError casts it to the
    // whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, so it stores the message and jumps back to
// runCoefficients.
void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Negative levels are libjpeg's warnings about the data; the others are trace messages and are
// ignored.
void onMessage(j_common_ptr cinfo, int level) {
    // Corrupt data is a refusal here: the ordinary path decides what such a photo becomes.
    if (level < 0) onError(cinfo);
}

// State needed after a jump sits here and not in locals of runCoefficients: a local changed after
// setjmp has no defined value once longjmp returns there. viaCoefficients then cleans up by the
// two flags.
struct CoefficientJob {
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    ErrorManager err; // both structs report here: one place to jump back to
    bool inCreated = false, outCreated = false;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    const QByteArray* file = nullptr;
    const FileLayout* layout = nullptr;
    const TouchedCells* touched = nullptr;
    const BlockEncoder* encoder = nullptr;
    // The metadata to write, made once the written blocks' eighth-scale picture is known.
    std::function<std::vector<Carried>(const QImage& eighth)> metadataFor;
    QImage eighth;
};

bool runCoefficients(CoefficientJob& job) {
    if (setjmp(job.err.jump)) return false;
    jpeg_create_decompress(&job.in);
    job.inCreated = true;
    jpeg_mem_src(&job.in, reinterpret_cast<const unsigned char*>(job.file->constData()),
                 static_cast<unsigned long>(job.file->size()));
    jpeg_read_header(&job.in, TRUE);
    // Undoes only the entropy coding, so unmarked blocks keep their quantised values through the
    // rewrite.
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&job.in);
    const int maxH = job.in.max_h_samp_factor, maxV = job.in.max_v_samp_factor;
    const TouchedCells& cells = *job.touched;
    for (int ci = 0; ci < job.in.num_components; ++ci) {
        jpeg_component_info* comp = job.in.comp_info + ci;
        const BlockFootprint footprint{maxH / comp->h_samp_factor, maxV / comp->v_samp_factor};
        const int wide = int(comp->width_in_blocks);
        for (int by = 0; by < int(comp->height_in_blocks); ++by) {
            const int top = by * 8 * footprint.fy;
            if (!cells.anyIn(0, top, cells.storedSize().width(), top + 8 * footprint.fy)) continue;
            // TRUE announces writing, without which libjpeg may drop changes to a row it has
            // swapped out.
            JBLOCKARRAY row = (*job.in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&job.in),
                                                                coefficients[ci], JDIMENSION(by), 1, TRUE);
            std::array<std::uint16_t, 64> quant{};
            for (int k = 0; k < 64; ++k)
                quant[size_t(k)] = comp->quant_table->quantval[k];
            for (int bx = 0; bx < wide; ++bx) {
                if (!footprint.touched(cells, bx, by)) continue;
                std::int16_t block[64];
                job.encoder->encode(ci, comp->h_samp_factor, comp->v_samp_factor, bx, by, quant.data(),
                                    block);
                for (int k = 0; k < 64; ++k)
                    row[0][bx][k] = block[k];
            }
        }
    }
    job.eighth = eighthPicture(*job.layout, job.layout->quant, [&](int ci, int bx, int by) {
        jpeg_component_info* comp = job.in.comp_info + ci;
        bx = std::min(bx, int(comp->width_in_blocks) - 1);
        by = std::min(by, int(comp->height_in_blocks) - 1);
        JBLOCKARRAY row = (*job.in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&job.in),
                                                            coefficients[ci], JDIMENSION(by), 1, FALSE);
        return int(row[0][bx][0]);
    });
    // Needs eighth, since the caller may derive the EXIF block from it, and has to be ready before
    // the compressor writes its markers.
    const std::vector<Carried> metadata = job.metadataFor(job.eighth);
    jpeg_create_compress(&job.out);
    job.outCreated = true;
    jpeg_mem_dest(&job.out, &job.buffer, &job.bufferSize);
    // Takes over size, sampling and quantisation tables, without which the coefficients would mean
    // something else.
    jpeg_copy_critical_parameters(&job.in, &job.out);
    // Both segments, where present, come with metadata; libjpeg would otherwise add its own.
    job.out.write_JFIF_header = FALSE;
    job.out.write_Adobe_marker = FALSE;
    // Makes libjpeg count the symbols and build tables for them, as the source's may lack codes
    // for the new blocks.
    job.out.optimize_coding = TRUE;
    job.out.restart_interval = job.in.restart_interval;
    if (job.in.progressive_mode) jpeg_simple_progression(&job.out);
    // Starts the file, so the metadata markers have to follow it; the frame header comes after
    // them.
    jpeg_write_coefficients(&job.out, coefficients);
    for (const Carried& c : metadata)
        jpeg_write_marker(&job.out, c.marker, reinterpret_cast<const JOCTET*>(c.body.constData()),
                          unsigned(c.body.size()));
    // The coefficient arrays belong to in and are read while the compressor finishes, so in has to
    // be finished last.
    jpeg_finish_compress(&job.out);
    jpeg_finish_decompress(&job.in);
    return true;
}

QString viaCoefficients(CoefficientJob& job, QByteArray& out) {
    job.in.err = job.out.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = onError;
    job.err.pub.emit_message = onMessage;
    job.err.message[0] = 0;
    const bool ok = runCoefficients(job);
    if (job.outCreated) jpeg_destroy_compress(&job.out);
    if (job.inCreated) jpeg_destroy_decompress(&job.in);
    if (ok) out = QByteArray(reinterpret_cast<const char*>(job.buffer), qsizetype(job.bufferSize));
    std::free(job.buffer);
    if (!ok)
        return QStringLiteral("their JPEG data is damaged (%1)").arg(QString::fromLocal8Bit(job.err.message));
    return {};
}

QString layoutRefusal(const QByteArray& file, FileLayout& layout) {
    if (QString why = readLayout(file, layout); !why.isEmpty()) return why;
    return colourRefusal(layout);
}

// Copies the pixels of the MCUs of r that are touched from picture (whose top-left pixel is
// stored pixel (originX, originY)) into the upright target, whose stored frame is the file's
// pixels in area.
void copyTouched(const QImage& picture, int originX, int originY, const McuRect& r, int mcusX, int mw, int mh,
                 const std::vector<std::uint8_t>& touched, QRgb* bits, qsizetype stride,
                 const StoredFrame& frame, const QRect& area) {
    for (int my = r.y0; my < r.y1; ++my)
        for (int mx = r.x0; mx < r.x1; ++mx) {
            // Margin MCUs of a region are decoded only for their neighbours' sake and are not
            // copied.
            if (!touched[size_t(my * mcusX + mx)]) continue;
            // QRect's right() and bottom() are the last pixel inside, hence the + 1 for a
            // half-open range. An MCU that reaches over the edge is cut to area.
            const int x0 = std::max(mx * mw, area.left()), x1 = std::min((mx + 1) * mw, area.right() + 1);
            const int y0 = std::max(my * mh, area.top()), y1 = std::min((my + 1) * mh, area.bottom() + 1);
            for (int y = y0; y < y1; ++y) {
                const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y - originY)) - originX;
                if (frame.orientation() == 1) {
                    std::memcpy(bits + qsizetype(y - area.top()) * stride + (x0 - area.left()), src + x0,
                                size_t(x1 - x0) * sizeof(QRgb));
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    int u, v;
                    // The frame's origin is the crop's corner, so stored coordinates are made
                    // relative to area first; u and v are then the column and row in the upright
                    // target.
                    frame.toUpright(x - area.left(), y - area.top(), u, v);
                    bits[qsizetype(v) * stride + u] = src[x];
                }
            }
        }
}

} // namespace

// ---------------------------------------------------------------- the stamper

struct JpegStamper::State {
    QByteArray source;
    // fast refers to this member, which is declared before it and so destroyed after it.
    FileLayout layout;
    QString refusal;
    bool baseline = false;
    std::unique_ptr<Baseline> fast;
    TouchedCells cells;
    // Indexed over the whole file's grid even for a crop; MCUs outside area stay 0.
    std::vector<std::uint8_t> touched; // per MCU of the file
    int mcusX = 0, mcusY = 0, touchedCount = 0;
    QRect crop;               // the file's pixels the output keeps
    McuRect area{0, 0, 0, 0}; // their MCUs
    bool cropped() const { return crop != QRect(0, 0, layout.width, layout.height); }
};

JpegStamper::JpegStamper(QByteArray source) : d(std::make_unique<State>()) {
    d->source = std::move(source);
    d->refusal = layoutRefusal(d->source, d->layout);
    const FileLayout& l = d->layout;
    d->crop = QRect(0, 0, l.width, l.height);
    // One scan has to hold the components complete, with coefficients 0 to 63 at full precision. A
    // sequential file split into several scans does not count as baseline here and goes through
    // libjpeg.
    d->baseline = (l.frameMarker == 0xC0 || l.frameMarker == 0xC1) &&
                  l.scanComponents.size() == l.components.size() && l.ss == 0 && l.se == 63 && l.ah == 0 &&
                  l.al == 0;
}

JpegStamper::~JpegStamper() = default;

const QString& JpegStamper::refusal() const {
    return d->refusal;
}

QSize JpegStamper::storedSize() const {
    return d->crop.size();
}

// Has to come before plan(), which checks the touched cells against the cropped size and fixes
// area. A crop that does not fit sets the refusal, so the stamper cannot be used after it.
bool JpegStamper::setCrop(const QRect& stored) {
    if (!d->refusal.isEmpty()) return false;
    const FileLayout& l = d->layout;
    const int mw = 8 * l.maxH, mh = 8 * l.maxV;
    // Left and top have to lie on MCU boundaries, since whole MCUs are copied; right and bottom
    // are free, as the frame size cuts the last MCU. At 4:2:0 a left edge of 32 passes and 40 does
    // not.
    if (stored.isEmpty() || !QRect(0, 0, l.width, l.height).contains(stored) || stored.left() % mw != 0 ||
        stored.top() % mh != 0) {
        d->refusal =
            QStringLiteral("the design crops them off the photo's %1 x %2 pixel blocks").arg(mw).arg(mh);
        return false;
    }
    d->crop = stored;
    return true;
}

int JpegStamper::mcus() const {
    return d->area.count();
}

int JpegStamper::touchedMcus() const {
    return d->touchedCount;
}

bool JpegStamper::plan(const TouchedCells& touched) {
    if (!d->refusal.isEmpty()) return false;
    const FileLayout& l = d->layout;
    if (touched.storedSize() != storedSize()) {
        d->refusal = QStringLiteral("the rendering does not match the photo's size");
        return false;
    }
    d->cells = touched;
    const int w = 8 * l.maxH, h = 8 * l.maxV;
    d->mcusX = (l.width + w - 1) / w;
    d->mcusY = (l.height + h - 1) / h;
    const QRect& c = d->crop;
    // right() is the last pixel, so adding w rounds up: a crop from 32 of width 100 has right() =
    // 131 and, with MCUs of 16, covers 2 up to but not including (131 + 16) / 16 = 9.
    d->area = {c.left() / w, c.top() / h, (c.right() + w) / w, (c.bottom() + h) / h};
    d->touched.assign(size_t(d->mcusX) * size_t(d->mcusY), 0);
    d->touchedCount = 0;
    for (int my = d->area.y0; my < d->area.y1; ++my)
        for (int mx = d->area.x0; mx < d->area.x1; ++mx) {
            // The cells describe the cropped picture and the touched map the file, so ox and oy
            // count from the crop's corner.
            const int ox = mx - d->area.x0, oy = my - d->area.y0;
            if (touched.anyIn(ox * w, oy * h, (ox + 1) * w, (oy + 1) * h)) {
                d->touched[size_t(my * d->mcusX + mx)] = 1;
                ++d->touchedCount;
            }
        }
    // A crop is written by writeArea() alone, and that needs the MCU positions which only a single
    // sequential scan gives.
    if (d->cropped() && !d->baseline) {
        d->refusal = QStringLiteral("the design crops them and their JPEG data is progressive");
        return false;
    }
    if (d->baseline) {
        // The one pass over the whole scan happens here; decodeTouched() and write() reuse its
        // results.
        d->fast = std::make_unique<Baseline>(d->layout);
        if (!d->fast->prepare() || !d->fast->locate(d->source)) {
            d->fast.reset();
            d->refusal = QStringLiteral("their JPEG data is damaged");
            return false;
        }
    }
    return true;
}

// Fills only what the marks need: pixels outside touched MCUs may or may not be written, so the
// caller cannot rely on them. stride counts pixels, not bytes.
bool JpegStamper::decodeTouched(QRgb* bits, qsizetype stride, const StoredFrame& frame) {
    if (!d->refusal.isEmpty() || d->touched.empty()) return d->refusal.isEmpty();
    const FileLayout& l = d->layout;
    const int mw = 8 * l.maxH, mh = 8 * l.maxV;
    const McuRect whole{0, 0, d->mcusX, d->mcusY};
    std::vector<McuRect> regions;
    if (d->fast) {
        regions = touchedRegions(d->touched, d->mcusX, d->mcusY);
        int decoded = 0;
        for (const McuRect& r : regions)
            decoded += r.count();
        // Past half the photo, one decode of the file costs less than the regions' own files.
        if (decoded * 2 > whole.count()) regions.clear();
    }
    try {
        if (!regions.empty()) {
            QByteArray file;
            for (const McuRect& r : regions) {
                if (!d->fast->regionFile(r, file)) throw Error(QStringLiteral("damaged"));
                const DecodedImage part = decode(
                    ByteView{reinterpret_cast<const uchar*>(file.constData()), size_t(file.size())}, {});
                copyTouched(part.image, r.x0 * mw, r.y0 * mh, r, d->mcusX, mw, mh, d->touched, bits, stride,
                            frame, d->crop);
            }
            return true;
        }
        // The whole file: straight into the target when it stands as stored.
        QImage target;
        // The caller's memory is offered as the raster when no turning or cropping stands between;
        // stride is given in pixels and QImage wants bytes.
        if (frame.orientation() == 1 && !d->cropped())
            target = QImage(reinterpret_cast<uchar*>(bits), l.width, l.height,
                            stride * qsizetype(sizeof(QRgb)), QImage::Format_ARGB32);
        DecodedImage all =
            decode(ByteView{reinterpret_cast<const uchar*>(d->source.constData()), size_t(d->source.size())},
                   {}, target.isNull() ? nullptr : &target);
        if (all.image.size() != QSize(l.width, l.height)) throw Error(QStringLiteral("damaged"));
        // Tells whether decode() used that memory; if not, the touched MCUs are copied from its
        // own image.
        if (all.image.constBits() != reinterpret_cast<const uchar*>(bits))
            copyTouched(all.image, 0, 0, whole, d->mcusX, mw, mh, d->touched, bits, stride, frame, d->crop);
        return true;
    } catch (const std::exception&) {
        // The exception ends here and becomes a refusal, which also stops a later write().
        d->refusal = QStringLiteral("their JPEG data is damaged");
        return false;
    }
}

StampResult JpegStamper::write(const StampInput& input) {
    StampResult result;
    if (!d->refusal.isEmpty() || d->touched.empty()) {
        result.refusal = d->refusal.isEmpty() ? QStringLiteral("nothing was planned") : d->refusal;
        return result;
    }
    const FileLayout& layout = d->layout;
    const QSize stored = d->crop.size();
    const StoredFrame frame(stored.width(), stored.height(), input.orientation);
    // Orientations that turn by a quarter swap the sides, so the marked picture is compared with
    // the transposed size.
    const QSize upright = frame.swapsSides() ? stored.transposed() : stored;
    if (input.marked.size() != upright ||
        (input.marked.format() != QImage::Format_ARGB32 && input.marked.format() != QImage::Format_RGB32)) {
        result.refusal = QStringLiteral("the rendering does not match the photo's size");
        return result;
    }
    const BlockEncoder encoder(input.marked, frame, layout.maxH, layout.maxV);
    // Called late, when eighth is known: exifFor, if given, makes the block from that picture and
    // takes precedence over input.exif.
    auto metadataFor = [&](const QImage& eighth) {
        return carriedMetadata(d->source, layout,
                               input.exifFor ? std::optional(input.exifFor(eighth)) : input.exif,
                               input.newDpi);
    };
    result.mcus = mcus();
    result.touchedMcus = d->touchedCount;

    if (d->fast) {
        Baseline& fast = *d->fast;
        QByteArray scan;
        scan.reserve(d->source.size() - layout.scanData + 4096);
        // Set before writing, as rewriteMcu() subtracts them; without a crop they are 0.
        fast.offsetX = d->area.x0;
        fast.offsetY = d->area.y0;
        const FastOutcome outcome = d->cropped()
                                        ? fast.writeArea(d->touched, d->cells, encoder, d->area, scan)
                                        : fast.write(d->source, d->touched, d->cells, encoder, scan);
        if (outcome == FastOutcome::Damaged) {
            result.refusal = QStringLiteral("their JPEG data is damaged");
            return result;
        }
        if (outcome == FastOutcome::Written) {
            // A copy with the crop's size, so that the picture comes out at an eighth of what is
            // written.
            FileLayout kept = layout;
            kept.width = stored.width();
            kept.height = stored.height();
            result.eighth = eighthPicture(kept, layout.quant, [&](int ci, int bx, int by) {
                const Component& c = layout.components[size_t(ci)];
                // From the crop's grid to the file's, in blocks of this component: an area
                // starting at MCU 2 shifts luma with h = 2 by 4 blocks.
                bx += d->area.x0 * c.h;
                by += d->area.y0 * c.v;
                const auto s =
                    size_t(std::find(layout.scanComponents.begin(), layout.scanComponents.end(), ci) -
                           layout.scanComponents.begin());
                return int(fast.dc[s][size_t(by) * size_t(fast.dcStride[s]) + size_t(bx)]);
            });
            // Metadata first, as the ordinary writer puts it; then tables, frame and restart
            // interval as they were.
            QByteArray out;
            out.reserve(scan.size() + layout.scanData + 65536);
            out.append("\xFF\xD8", 2);
            for (const Carried& c : metadataFor(result.eighth))
                appendSegment(out, c.marker, c.body);
            for (const Segment& s : layout.segments) {
                const bool meta = (s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE;
                if (meta || (d->cropped() && s.marker == 0xDD)) continue; // a crop has no restart markers
                if (d->cropped() && isFrameMarker(s.marker)) {
                    // The same header with the crop's height and width; copied as it stands, it
                    // would announce MCUs that are not in the scan.
                    QByteArray frameBody;
                    frameBody.append(char(layout.precision));
                    frameBody.append(char(stored.height() >> 8)).append(char(stored.height() & 0xFF));
                    frameBody.append(char(stored.width() >> 8)).append(char(stored.width() & 0xFF));
                    frameBody.append(char(layout.components.size()));
                    for (const Component& c : layout.components)
                        frameBody.append(char(c.id)).append(char(c.h << 4 | c.v)).append(char(c.quant));
                    appendSegment(out, s.marker, frameBody);
                    continue;
                }
                out.append(d->source.constData() + s.at, s.size);
            }
            // The scan header fits unchanged, because the MCUs were coded with the source's own
            // tables and component order.
            out.append(d->source.constData() + layout.sos.at, layout.sos.size);
            out.append(scan);
            out.append("\xFF\xD9", 2);
            result.bytes = std::move(out);
            result.route = StampRoute::CopiedEntropyData;
            return result;
        }
        // Reached on a missing code. What scan holds so far is dropped, and the file is rebuilt
        // from the source through libjpeg.
        result.route = StampRoute::NewHuffmanTables;
        // The libjpeg route writes the whole frame, so it cannot serve a crop.
        if (d->cropped()) {
            result.refusal =
                QStringLiteral("the design crops them and their Huffman tables lack codes the marks need");
            return result;
        }
    } else {
        result.route = StampRoute::Coefficients;
    }
    auto job = std::make_unique<CoefficientJob>();
    job->file = &d->source;
    job->layout = &layout;
    job->touched = &d->cells;
    job->encoder = &encoder;
    job->metadataFor = metadataFor;
    if (QString why = viaCoefficients(*job, result.bytes); !why.isEmpty()) {
        result.refusal = why;
        result.bytes.clear();
        return result;
    }
    result.eighth = std::move(job->eighth);
    return result;
}

// Reads only the markers up to the first scan, so an empty answer does not rule out that plan() or
// write() refuses later.
QString stampRefusal(const QByteArray& source) {
    FileLayout layout;
    return layoutRefusal(source, layout);
}

// The whole photo in one go, without a crop and without decodeTouched(); the caller brings a
// finished rendering.
StampResult stampJpeg(const StampInput& input) {
    JpegStamper stamper(input.source);
    if (!stamper.plan(input.touched)) {
        StampResult result;
        result.refusal = stamper.refusal();
        return result;
    }
    return stamper.write(input);
}

} // namespace pellucor::codec::jpeg
