#include "platform/JpegStamp.h"

#include "platform/JpegBitStream.h"
#include "platform/JpegBlockEncoder.h"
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

struct FileLayout {
    int frameMarker = 0;
    int precision = 8, width = 0, height = 0;
    std::vector<Component> components;
    std::array<std::array<std::uint16_t, 64>, 4> quant{}; // natural order
    std::array<bool, 4> quantDefined{};
    std::array<HuffmanSpec, 4> dcSpecs, acSpecs;
    int restartInterval = 0;
    int adobeTransform = -1;
    std::vector<Segment> segments; // between SOI and the first SOS
    // The first scan.
    std::vector<int> scanComponents; // indices into components, in the scan's order
    int ss = 0, se = 63, ah = 0, al = 0;
    Segment sos;
    qsizetype scanData = 0; // first byte after the SOS segment
    int maxH = 1, maxV = 1;
};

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
    for (;;) {
        if (pos >= n || d[pos] != 0xFF) return damaged;
        const qsizetype at = pos;
        while (pos < n && d[pos] == 0xFF)
            ++pos;
        if (pos >= n) return damaged;
        const int marker = d[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0xD9) return damaged;
        if (pos + 2 > n) return damaged;
        const qsizetype length = d[pos] << 8 | d[pos + 1];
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
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return damaged;
                layout.maxH = std::max(layout.maxH, c.h);
                layout.maxV = std::max(layout.maxV, c.v);
                layout.components.push_back(c);
            }
        } else if (marker == 0xDB) {
            for (qsizetype p = 0; p < bodyLen;) {
                const int precision = body[p] >> 4, id = body[p] & 15;
                const qsizetype need = 1 + 64 * (precision ? 2 : 1);
                if (id > 3 || precision > 1 || p + need > bodyLen) return damaged;
                for (int k = 0; k < 64; ++k) {
                    const std::uint16_t q =
                        precision ? std::uint16_t(body[p + 1 + 2 * k] << 8 | body[p + 2 + 2 * k])
                                  : body[p + 1 + k];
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
    if (layout.adobeTransform == 0 || (c[0].id == 'R' && c[1].id == 'G' && c[2].id == 'B'))
        return QStringLiteral("they are stored as RGB, not YCbCr");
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
                                     const StampInput& input) {
    std::vector<Carried> out;
    bool exifWritten = false, jfifSeen = false;
    auto exifBody = [&]() { return QByteArray(kExifId, kExifIdLen) + *input.exif; };
    const bool exifFits = input.exif && input.exif->size() + kExifIdLen <= kMaxSegmentBody;
    const bool exifDropped = input.exif && input.exif->isEmpty();
    for (const Segment& s : layout.segments) {
        const bool app = s.marker >= 0xE0 && s.marker <= 0xEF;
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
    qToBigEndian<quint16>(quint16(body.size() + 2), head + 2);
    out.append(head, 4).append(body);
}

// ---------------------------------------------------------------- which blocks the marks touch

struct BlockFootprint {
    int fx, fy; // pixels per sample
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
        scan.data.insert(scan.data.end(), 16, 0);
        return true;
    }
}

// Whether only EOI follows the scan (one scan in the file).
bool endsAfterScan(const QByteArray& file, qsizetype at) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    qsizetype p = at;
    while (p < file.size() && d[p] == 0xFF)
        ++p;
    return p < file.size() && d[p] == 0xD9;
}

enum class FastOutcome { Written, MissingCode, Damaged };

struct Baseline {
    Baseline(const StampInput& in, const FileLayout& l, const BlockEncoder& e)
        : input(in), layout(l), encoder(e) {}
    const StampInput& input;
    const FileLayout& layout;
    const BlockEncoder& encoder;
    std::array<HuffmanDecoder, 4> dcDec, acDec;
    std::array<HuffmanEncoder, 4> dcEnc, acEnc;
    int mcusX = 0, mcusY = 0, total = 0, perInterval = 0;
    UnstuffedScan scan;
    std::vector<std::uint64_t> position;  // of each MCU
    std::vector<std::int16_t> predictors; // at each MCU, per scan component
    std::vector<std::uint8_t> touched;    // per MCU
    int touchedCount = 0;

    int blocksOf(const Component& c) const { return c.h * c.v; }

    bool prepare() {
        for (int k : layout.scanComponents) {
            const Component& c = layout.components[size_t(k)];
            if (!dcDec[size_t(c.dcTable)].build(layout.dcSpecs[size_t(c.dcTable)]) ||
                !acDec[size_t(c.acTable)].build(layout.acSpecs[size_t(c.acTable)]))
                return false;
            dcEnc[size_t(c.dcTable)].build(layout.dcSpecs[size_t(c.dcTable)]);
            acEnc[size_t(c.acTable)].build(layout.acSpecs[size_t(c.acTable)]);
        }
        mcusX = (layout.width + 8 * layout.maxH - 1) / (8 * layout.maxH);
        mcusY = (layout.height + 8 * layout.maxV - 1) / (8 * layout.maxV);
        total = mcusX * mcusY;
        perInterval = layout.restartInterval > 0 ? layout.restartInterval : total;
        return total > 0;
    }

    // One pass over the entropy-coded data: where each MCU starts and the DC predictors there.
    bool locate(const QByteArray& file) {
        if (!unstuff(file, layout.scanData, scan) || !endsAfterScan(file, scan.end)) return false;
        const size_t expected = size_t((total + perInterval - 1) / perInterval);
        // A restart marker right before the end leaves an empty interval behind.
        if (scan.intervals.size() == expected + 1 &&
            scan.intervals.back().bitEnd == scan.intervals.back().bitStart)
            scan.intervals.pop_back();
        if (scan.intervals.size() != expected) return false;
        const size_t comps = layout.scanComponents.size();
        position.resize(size_t(total));
        predictors.resize(size_t(total) * comps);
        for (size_t k = 0; k < expected; ++k) {
            Interval& interval = scan.intervals[k];
            BitCursor in(scan.data.data(), interval.bitStart);
            std::array<int, 4> pred{};
            const int first = int(k) * perInterval, last = std::min(total, first + perInterval);
            for (int m = first; m < last; ++m) {
                position[size_t(m)] = in.position();
                for (size_t s = 0; s < comps; ++s) {
                    predictors[size_t(m) * comps + s] = std::int16_t(pred[s]);
                    const Component& c = layout.components[size_t(layout.scanComponents[s])];
                    for (int b = 0, count = blocksOf(c); b < count; ++b)
                        if (!decodeBlock(in, dcDec[size_t(c.dcTable)], acDec[size_t(c.acTable)], pred[s],
                                         nullptr))
                            return false;
                }
                if (in.position() > interval.bitEnd) return false;
            }
            interval.dataEnd = in.position();
        }
        return true;
    }

    void markTouched() {
        touched.assign(size_t(total), 0);
        const int w = 8 * layout.maxH, h = 8 * layout.maxV;
        for (int my = 0; my < mcusY; ++my)
            for (int mx = 0; mx < mcusX; ++mx)
                if (input.touched.anyIn(mx * w, my * h, (mx + 1) * w, (my + 1) * h)) {
                    touched[size_t(my * mcusX + mx)] = 1;
                    ++touchedCount;
                }
    }

    // Decodes MCU m, replaces its touched blocks when remake, and writes it against outPred.
    FastOutcome rewriteMcu(StuffingBitWriter& out, int m, bool remake, std::array<int, 4>& outPred) {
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
                    const int bx = mx * c.h + i, by = my * c.v + j;
                    if (remake && footprint.touched(input.touched, bx, by))
                        encoder.encode(ci, c.h, c.v, bx, by, layout.quant[size_t(c.quant)].data(), block);
                    if (!encodeBlock(out, dcEnc[size_t(c.dcTable)], acEnc[size_t(c.acTable)], outPred[s],
                                     block))
                        return FastOutcome::MissingCode;
                }
        }
        return FastOutcome::Written;
    }

    FastOutcome write(const QByteArray& file, QByteArray& out) {
        StuffingBitWriter bits(out);
        const size_t comps = layout.scanComponents.size();
        for (size_t k = 0; k < scan.intervals.size(); ++k) {
            const Interval& interval = scan.intervals[k];
            if (k > 0) {
                const char rst[2] = {char(0xFF), char(0xD0 + int((k - 1) & 7))};
                bits.appendRaw(rst, 2);
            }
            const int first = int(k) * perInterval, last = std::min(total, first + perInterval);
            if (std::find(touched.begin() + first, touched.begin() + last, 1) == touched.begin() + last) {
                // Nothing touched here: the interval's bytes as they are.
                bits.appendRaw(file.constData() + interval.rawStart, interval.rawEnd - interval.rawStart);
                continue;
            }
            std::array<int, 4> outPred{};
            for (int m = first; m < last;) {
                if (!touched[size_t(m)] && (m == first || !touched[size_t(m - 1)])) {
                    int e = m;
                    while (e < last && !touched[size_t(e)])
                        ++e;
                    bits.copy(scan.data.data(), position[size_t(m)],
                              e < last ? position[size_t(e)] : interval.dataEnd);
                    if (e < last)
                        for (size_t s = 0; s < comps; ++s)
                            outPred[s] = predictors[size_t(e) * comps + s];
                    m = e;
                    continue;
                }
                // A touched MCU, or the first untouched one after it, whose DC differences change.
                const FastOutcome done = rewriteMcu(bits, m, touched[size_t(m)] != 0, outPred);
                if (done != FastOutcome::Written) return done;
                ++m;
            }
            bits.padToByte();
        }
        bits.padToByte();
        return FastOutcome::Written;
    }
};

// ---------------------------------------------------------------- coefficients through libjpeg

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    // Corrupt data is a refusal here: the ordinary path decides what such a photo becomes.
    if (level < 0) onError(cinfo);
}

struct CoefficientJob {
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    ErrorManager err; // both structs report here: one place to jump back to
    bool inCreated = false, outCreated = false;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    const QByteArray* file = nullptr;
    const std::vector<Carried>* metadata = nullptr;
    const StampInput* input = nullptr;
    const BlockEncoder* encoder = nullptr;
};

bool runCoefficients(CoefficientJob& job) {
    if (setjmp(job.err.jump)) return false;
    jpeg_create_decompress(&job.in);
    job.inCreated = true;
    jpeg_mem_src(&job.in, reinterpret_cast<const unsigned char*>(job.file->constData()),
                 static_cast<unsigned long>(job.file->size()));
    jpeg_read_header(&job.in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&job.in);
    const int maxH = job.in.max_h_samp_factor, maxV = job.in.max_v_samp_factor;
    for (int ci = 0; ci < job.in.num_components; ++ci) {
        jpeg_component_info* comp = job.in.comp_info + ci;
        const BlockFootprint footprint{maxH / comp->h_samp_factor, maxV / comp->v_samp_factor};
        const int wide = int(comp->width_in_blocks);
        for (int by = 0; by < int(comp->height_in_blocks); ++by) {
            const int top = by * 8 * footprint.fy;
            if (!job.input->touched.anyIn(0, top, job.input->touched.storedSize().width(),
                                          top + 8 * footprint.fy))
                continue;
            JBLOCKARRAY row = (*job.in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&job.in),
                                                                coefficients[ci], JDIMENSION(by), 1, TRUE);
            std::array<std::uint16_t, 64> quant{};
            for (int k = 0; k < 64; ++k)
                quant[size_t(k)] = comp->quant_table->quantval[k];
            for (int bx = 0; bx < wide; ++bx) {
                if (!footprint.touched(job.input->touched, bx, by)) continue;
                std::int16_t block[64];
                job.encoder->encode(ci, comp->h_samp_factor, comp->v_samp_factor, bx, by, quant.data(),
                                    block);
                for (int k = 0; k < 64; ++k)
                    row[0][bx][k] = block[k];
            }
        }
    }
    jpeg_create_compress(&job.out);
    job.outCreated = true;
    jpeg_mem_dest(&job.out, &job.buffer, &job.bufferSize);
    jpeg_copy_critical_parameters(&job.in, &job.out);
    job.out.write_JFIF_header = FALSE;
    job.out.write_Adobe_marker = FALSE;
    job.out.optimize_coding = TRUE;
    job.out.restart_interval = job.in.restart_interval;
    if (job.in.progressive_mode) jpeg_simple_progression(&job.out);
    jpeg_write_coefficients(&job.out, coefficients);
    for (const Carried& c : *job.metadata)
        jpeg_write_marker(&job.out, c.marker, reinterpret_cast<const JOCTET*>(c.body.constData()),
                          unsigned(c.body.size()));
    jpeg_finish_compress(&job.out);
    jpeg_finish_decompress(&job.in);
    return true;
}

QString viaCoefficients(const QByteArray& file, const std::vector<Carried>& metadata, const StampInput& input,
                        const BlockEncoder& encoder, QByteArray& out) {
    auto job = std::make_unique<CoefficientJob>();
    job->in.err = job->out.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = onError;
    job->err.pub.emit_message = onMessage;
    job->err.message[0] = 0;
    job->file = &file;
    job->metadata = &metadata;
    job->input = &input;
    job->encoder = &encoder;
    const bool ok = runCoefficients(*job);
    if (job->outCreated) jpeg_destroy_compress(&job->out);
    if (job->inCreated) jpeg_destroy_decompress(&job->in);
    if (ok) out = QByteArray(reinterpret_cast<const char*>(job->buffer), qsizetype(job->bufferSize));
    std::free(job->buffer);
    if (!ok)
        return QStringLiteral("their JPEG data is damaged (%1)")
            .arg(QString::fromLocal8Bit(job->err.message));
    return {};
}

QString layoutRefusal(const QByteArray& file, FileLayout& layout) {
    if (QString why = readLayout(file, layout); !why.isEmpty()) return why;
    return colourRefusal(layout);
}

} // namespace

QString stampRefusal(const QByteArray& source) {
    FileLayout layout;
    return layoutRefusal(source, layout);
}

StampResult stampJpeg(const StampInput& input) {
    StampResult result;
    FileLayout layout;
    if (QString why = layoutRefusal(input.source, layout); !why.isEmpty()) {
        result.refusal = why;
        return result;
    }
    const StoredFrame frame(layout.width, layout.height, input.orientation);
    const QSize upright =
        frame.swapsSides() ? QSize(layout.height, layout.width) : QSize(layout.width, layout.height);
    if (input.marked.size() != upright || input.touched.storedSize() != QSize(layout.width, layout.height) ||
        (input.marked.format() != QImage::Format_ARGB32 && input.marked.format() != QImage::Format_RGB32)) {
        result.refusal = QStringLiteral("the rendering does not match the photo's size");
        return result;
    }
    const BlockEncoder encoder(input.marked, frame, layout.maxH, layout.maxV);
    const std::vector<Carried> metadata = carriedMetadata(input.source, layout, input);

    const bool baseline = (layout.frameMarker == 0xC0 || layout.frameMarker == 0xC1) &&
                          layout.scanComponents.size() == layout.components.size() && layout.ss == 0 &&
                          layout.se == 63 && layout.ah == 0 && layout.al == 0;
    if (baseline) {
        std::unique_ptr<Baseline> fast(new Baseline(input, layout, encoder));
        if (!fast->prepare() || !fast->locate(input.source)) {
            result.refusal = QStringLiteral("their JPEG data is damaged");
            return result;
        }
        fast->markTouched();
        result.mcus = fast->total;
        result.touchedMcus = fast->touchedCount;
        // Metadata first, as the ordinary writer puts it; then tables, frame and restart interval
        // as they were.
        QByteArray out;
        out.reserve(input.source.size() + 4096);
        out.append("\xFF\xD8", 2);
        for (const Carried& c : metadata)
            appendSegment(out, c.marker, c.body);
        for (const Segment& s : layout.segments) {
            const bool meta = (s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE;
            if (!meta) out.append(input.source.constData() + s.at, s.size);
        }
        out.append(input.source.constData() + layout.sos.at, layout.sos.size);
        const FastOutcome outcome = fast->write(input.source, out);
        if (outcome == FastOutcome::Damaged) {
            result.refusal = QStringLiteral("their JPEG data is damaged");
            return result;
        }
        if (outcome == FastOutcome::Written) {
            out.append("\xFF\xD9", 2);
            result.bytes = std::move(out);
            result.route = StampRoute::CopiedEntropyData;
            return result;
        }
        result.route = StampRoute::NewHuffmanTables;
    } else {
        result.route = StampRoute::Coefficients;
        const int w = 8 * layout.maxH, h = 8 * layout.maxV;
        const int mcusX = (layout.width + w - 1) / w, mcusY = (layout.height + h - 1) / h;
        result.mcus = mcusX * mcusY;
        for (int my = 0; my < mcusY; ++my)
            for (int mx = 0; mx < mcusX; ++mx)
                result.touchedMcus += input.touched.anyIn(mx * w, my * h, (mx + 1) * w, (my + 1) * h) ? 1 : 0;
    }
    if (QString why = viaCoefficients(input.source, metadata, input, encoder, result.bytes); !why.isEmpty()) {
        result.refusal = why;
        result.bytes.clear();
    }
    return result;
}

} // namespace pellucor::codec::jpeg
