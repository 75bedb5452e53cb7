/*
 * Reads the portable anymap formats P1 to P7 and turns them into ARGB pixels. Both probe and
 * decode start with readHeader, which walks the text header with a Scanner and notes where the
 * samples begin, so the two agree on size, alpha and bit depth. decode then follows one of three
 * paths: packed bits for P4, single digits for P1, and samples scaled to 0..255 for the rest. Bad
 * input ends in bad(), which does not return.
 */
#include "platform/PnmCodec.h"

#include <cstring>
#include <vector>

namespace pellucor::codec::pnm {

namespace {

// The defaults describe a plain one-bit picture; readHeader overwrites them for the kind it finds.
// dataStart counts bytes from the start of the file, not from the end of the header.
struct Header {
    int kind = 0; // 1..7 from "P1".."P7"
    qint64 width = 0, height = 0;
    int maxval = 1;
    int depth = 1; // samples per pixel
    bool alpha = false;
    size_t dataStart = 0;
};

bool isSpace(uchar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A cursor over the bytes of the view, which it does not own. Its skipping and parsing methods
// stop at the end of the view, so pos() never passes the size through them.
class Scanner {
public:
    explicit Scanner(const ByteView& in) : m_p(in.data), m_n(in.size) {}

    size_t pos() const { return m_pos; }
    void seek(size_t pos) { m_pos = pos; }
    bool atEnd() const { return m_pos >= m_n; }

    // Skips white space and comments ("#" to the end of the line).
    void skipSpace() {
        while (m_pos < m_n) {
            if (m_p[m_pos] == '#') {
                while (m_pos < m_n && m_p[m_pos] != '\n' && m_p[m_pos] != '\r')
                    ++m_pos;
            } else if (isSpace(m_p[m_pos])) {
                ++m_pos;
            } else {
                return;
            }
        }
    }

    // A decimal number after optional white space; -1 when there is none or it exceeds limit.
    qint64 number(qint64 limit) {
        skipSpace();
        if (m_pos >= m_n || m_p[m_pos] < '0' || m_p[m_pos] > '9') return -1;
        qint64 value = 0;
        while (m_pos < m_n && m_p[m_pos] >= '0' && m_p[m_pos] <= '9') {
            value = value * 10 + (m_p[m_pos++] - '0');
            // Testing after each digit keeps value small enough that the next multiplication
            // cannot overflow, however many digits the file holds.
            if (value > limit) return -1;
        }
        return value;
    }

    // One word of a PAM header line.
    QByteArray word() {
        // Only blanks and tabs are skipped, not line ends, so an empty line or the end of the data
        // gives an empty word and the next line is left alone.
        while (m_pos < m_n && (m_p[m_pos] == ' ' || m_p[m_pos] == '\t'))
            ++m_pos;
        const size_t start = m_pos;
        while (m_pos < m_n && !isSpace(m_p[m_pos]))
            ++m_pos;
        return QByteArray(reinterpret_cast<const char*>(m_p + start), qsizetype(m_pos - start));
    }

    void skipLine() {
        while (m_pos < m_n && m_p[m_pos] != '\n')
            ++m_pos;
        if (m_pos < m_n) ++m_pos;
    }

    // Has no bounds check of its own: callers test atEnd() first.
    uchar byte() { return m_p[m_pos++]; }

private:
    const uchar* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

[[noreturn]] void bad(const char* what) {
    fail(QStringLiteral("PNM: %1").arg(QLatin1String(what)));
}

Header readHeader(const ByteView& in) {
    if (in.size < 3 || in.data[0] != 'P' || in.data[1] < '1' || in.data[1] > '7')
        bad("not a portable anymap");
    Header h;
    h.kind = in.data[1] - '0';
    Scanner s(in);
    s.seek(2);
    constexpr qint64 kSideLimit = qint64(1) << 31;
    if (h.kind == 7) {
        // PAM: "KEYWORD value" lines up to ENDHDR.
        h.depth = 0;
        // Depth and maximum start at zero so that a PAM header that leaves out either line is
        // refused by the checks below.
        h.maxval = 0;
        QByteArray tupleType;
        s.skipLine();
        for (int lines = 0;; ++lines) {
            // Needed because skipLine() makes no progress at the end of the data; the line count
            // also bounds the work on a header without ENDHDR.
            if (s.atEnd() || lines > 1000) bad("the header does not end");
            const QByteArray key = s.word();
            if (key.isEmpty() || key.startsWith('#')) {
                s.skipLine();
                continue;
            }
            if (key == "ENDHDR") {
                s.skipLine();
                break;
            }
            if (key == "WIDTH")
                h.width = s.number(kSideLimit);
            else if (key == "HEIGHT")
                h.height = s.number(kSideLimit);
            else if (key == "DEPTH")
                h.depth = int(s.number(16));
            else if (key == "MAXVAL")
                h.maxval = int(s.number(65535));
            else if (key == "TUPLTYPE")
                tupleType = s.word();
            s.skipLine();
        }
        // Also catches the -1 that number() gives for a missing or too large depth.
        if (h.depth < 1 || h.depth > 4) bad("unsupported PAM depth");
        h.alpha = h.depth == 2 || h.depth == 4;
        h.dataStart = s.pos();
    } else {
        h.width = s.number(kSideLimit);
        h.height = s.number(kSideLimit);
        if (h.kind == 1 || h.kind == 4)
            h.maxval = 1;
        else
            h.maxval = int(s.number(65535));
        h.depth = (h.kind == 3 || h.kind == 6) ? 3 : 1;
        // Exactly one white-space character separates the header from binary data.
        if (s.atEnd() || !isSpace(s.byte())) bad("the header is incomplete");
        h.dataStart = s.pos();
    }
    // A failed number() arrives here as -1, so one test covers missing, malformed, zero and
    // oversized sides.
    if (h.width <= 0 || h.height <= 0) bad("the header gives no width or height");
    if (h.maxval < 1) bad("invalid maximum value");
    return h;
}

int bitsPerPixel(const Header& h) {
    if (h.kind == 1 || h.kind == 4) return 1;
    // Samples above 255 take two bytes: three samples with a maximum of 65535 give 48 bits.
    return h.depth * (h.maxval > 255 ? 16 : 8);
}

// Builds the pixel from depth samples already scaled to 0..255.
QRgb pixelOf(const int* v, int depth) {
    switch (depth) {
    case 1:
        return qRgb(v[0], v[0], v[0]);
    case 2:
        return qRgba(v[0], v[0], v[0], v[1]);
    case 3:
        return qRgb(v[0], v[1], v[2]);
    default:
        return qRgba(v[0], v[1], v[2], v[3]);
    }
}

} // namespace

ImageInfo probe(const ByteView& in) {
    const Header h = readHeader(in);
    // Called while the sides are still 64-bit: readHeader accepts up to 2^31, one more than an int
    // can hold.
    checkPixels(h.width, h.height, in.size, ratio::kRle);
    ImageInfo info;
    info.format = ImageFormat::Pnm;
    info.width = int(h.width);
    info.height = int(h.height);
    info.hasAlpha = h.alpha;
    info.bitsPerPixel = bitsPerPixel(h);
    return info;
}

DecodedImage decode(const ByteView& in) {
    const Header h = readHeader(in);
    checkPixels(h.width, h.height, in.size, ratio::kRle);
    const int w = int(h.width), rows = int(h.height);
    // Cannot wrap around, since the scanner that set dataStart stays within the view.
    const size_t remaining = in.size - h.dataStart;
    const bool binary = h.kind >= 4;
    const size_t sampleBytes = h.maxval > 255 ? 2 : 1;
    if (binary) {
        // P4 packs eight pixels to a byte and pads each row to a whole byte, so 10 pixels take 2
        // bytes.
        const quint64 rowBytes =
            h.kind == 4 ? (quint64(w) + 7) / 8 : quint64(w) * quint64(h.depth) * sampleBytes;
        // The binary reads below index the data without further checks and rely on this one. The
        // text kinds have no fixed size and are checked sample by sample instead.
        if (rowBytes * quint64(rows) > remaining) bad("the picture data ends early");
    }
    // 0..maxval to 0..255, rounded.
    std::vector<uchar> scale;
    // A table saves a division per sample. With a maximum of 100, a sample of 50 becomes (12750 +
    // 50) / 100 = 128. Larger maximums are computed directly.
    if (h.maxval <= 255) {
        scale.resize(size_t(h.maxval) + 1);
        for (int v = 0; v <= h.maxval; ++v)
            scale[size_t(v)] = uchar((v * 255 + h.maxval / 2) / h.maxval);
    }
    auto scaled = [&](int v) {
        // Must come before the lookup, as the table has only maxval + 1 entries.
        if (v > h.maxval) bad("a sample exceeds the maximum value");
        return h.maxval <= 255 ? int(scale[size_t(v)]) : int((qint64(v) * 255 + h.maxval / 2) / h.maxval);
    };

    DecodedImage result;
    result.image = allocateArgb(w, rows);
    const uchar* data = in.data + h.dataStart;
    Scanner ascii(in);
    ascii.seek(h.dataStart);
    size_t at = 0;
    int v[4] = {0, 0, 0, 255};
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.image.scanLine(y));
        if (h.kind == 4) {
            const uchar* bits = data + size_t(y) * ((size_t(w) + 7) / 8);
            // The leftmost pixel is the highest bit, and a set bit is black: pixel 9 is bit 6 of
            // the row's second byte.
            for (int x = 0; x < w; ++x)
                row[x] = (bits[x / 8] >> (7 - x % 8)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (h.kind == 1) {
                // Digits may follow each other without white space.
                ascii.skipSpace();
                if (ascii.atEnd()) bad("the picture data ends early");
                // One character is taken rather than a number, because number() would read "101"
                // as a single value instead of three pixels.
                const uchar c = ascii.byte();
                if (c != '0' && c != '1') bad("invalid bit");
                row[x] = c == '1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                continue;
            }
            for (int i = 0; i < h.depth; ++i) {
                int sample;
                if (binary) {
                    // Two-byte samples have the high byte first: 0x01 0x02 is 258.
                    sample = sampleBytes == 2 ? (data[at] << 8 | data[at + 1]) : data[at];
                    // The offset runs on from row to row, since these rows have no padding.
                    at += sampleBytes;
                } else {
                    // The limit is the format-wide 65535, not maxval, so that scaled() can report
                    // a sample above the maximum with its own message.
                    const qint64 n = ascii.number(65535);
                    if (n < 0) bad("the picture data ends early or is not a number");
                    sample = int(n);
                }
                v[i] = scaled(sample);
            }
            row[x] = pixelOf(v, h.depth);
        }
    }
    result.hasAlpha = h.alpha;
    result.params.format = ImageFormat::Pnm;
    result.params.bitsPerPixel = bitsPerPixel(h);
    return result;
}

} // namespace pellucor::codec::pnm
