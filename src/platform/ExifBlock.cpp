/*
 * Reads a few facts from an EXIF block and can reset its orientation in place. readExifFacts
 * checks the TIFF header, then walks at most two linked directories through TiffReader, which
 * handles byte order. Facts found before a damaged spot are kept, and the rest stay at their
 * defaults. markUpright reruns that parse and uses the recorded value position to patch only the
 * orientation bytes.
 */
#include "platform/ExifBlock.h"

namespace pellucor::codec {

namespace {

// A view of the block that does not own it, so the bytes must outlive the reader. u16 and u32 do
// no bounds check; callers establish the range with has first.
class TiffReader {
public:
    TiffReader(const uchar* p, size_t n, bool little) : m_p(p), m_n(n), m_little(little) {}

    // Subtracts instead of adding, because at + len could wrap around for huge values.
    bool has(size_t at, size_t len) const { return at <= m_n && len <= m_n - at; }
    quint32 u16(size_t at) const {
        return m_little ? quint32(m_p[at] | (m_p[at + 1] << 8)) : quint32((m_p[at] << 8) | m_p[at + 1]);
    }
    quint32 u32(size_t at) const {
        return m_little ? quint32(m_p[at]) | (quint32(m_p[at + 1]) << 8) | (quint32(m_p[at + 2]) << 16) |
                              (quint32(m_p[at + 3]) << 24)
                        : (quint32(m_p[at]) << 24) | (quint32(m_p[at + 1]) << 16) |
                              (quint32(m_p[at + 2]) << 8) | quint32(m_p[at + 3]);
    }

    // The value of a SHORT or LONG entry (count 1, stored in the entry itself).
    bool integer(size_t entry, quint32* out) const {
        // A directory entry is 12 bytes: tag at 0, type at 2, count at 4, value or offset at 8. On
        // failure *out is left alone, so the caller's default survives.
        const quint32 type = u16(entry + 2), count = u32(entry + 4);
        if (count != 1) return false;
        // A SHORT fills the first two bytes of the value field in either byte order, hence u16 at
        // the same position.
        if (type == 3)
            *out = u16(entry + 8);
        else if (type == 4)
            *out = u32(entry + 8);
        else
            return false;
        return true;
    }

    // The value of a RATIONAL entry (count 1, stored at an offset).
    bool rational(size_t entry, double* out) const {
        if (u16(entry + 2) != 5 || u32(entry + 4) != 1) return false;
        const size_t at = u32(entry + 8);
        if (!has(at, 8)) return false;
        const quint32 num = u32(at), den = u32(at + 4);
        if (den == 0) return false;
        *out = double(num) / double(den);
        return true;
    }

private:
    const uchar* m_p;
    size_t m_n;
    bool m_little;
};

} // namespace

ExifFacts readExifFacts(const uchar* block, size_t size) {
    ExifFacts facts;
    if (size < 8) return facts;
    bool little;
    if (block[0] == 'I' && block[1] == 'I')
        little = true;
    else if (block[0] == 'M' && block[1] == 'M')
        little = false;
    else
        return facts;
    const TiffReader r(block, size, little);
    if (r.u16(2) != 42) return facts;

    size_t ifd = r.u32(4);
    for (int index = 0; index < 2; ++index) {
        if (ifd < 8 || !r.has(ifd, 2)) return facts;
        const size_t count = r.u16(ifd);
        // Covers all entries plus the 4-byte link to the next directory, so the reads in the loop
        // and of the link need no further check.
        if (!r.has(ifd + 2, count * 12 + 4)) return facts;
        // A directory without a compression entry is treated as JPEG (6).
        quint32 jpegOffset = 0, jpegLength = 0, compression = 6;
        for (size_t i = 0; i < count; ++i) {
            const size_t e = ifd + 2 + i * 12;
            const quint32 tag = r.u16(e);
            quint32 value = 0;
            if (index == 0) {
                if (tag == 0x011A)
                    r.rational(e, &facts.xResolution);
                else if (tag == 0x011B)
                    r.rational(e, &facts.yResolution);
                else if (tag == 0x0128 && r.integer(e, &value))
                    facts.resolutionUnit = int(value);
                else if (tag == 0x0112 && r.integer(e, &value) && value >= 1 && value <= 8) {
                    facts.orientation = int(value);
                    facts.orientationValueAt = e + 8;
                }
            } else {
                if (tag == 0x0201 && r.integer(e, &value))
                    jpegOffset = value;
                else if (tag == 0x0202 && r.integer(e, &value))
                    jpegLength = value;
                else if (tag == 0x0103 && r.integer(e, &value))
                    compression = value;
            }
        }
        if (index == 0) {
            facts.valid = true;
            ifd = r.u32(ifd + 2 + count * 12);
            // A zero link means there is no second directory, and so no thumbnail.
            if (ifd == 0) return facts;
        } else if (compression == 6 && jpegOffset >= 8 && jpegLength > 0 && r.has(jpegOffset, jpegLength)) {
            facts.thumbnailOffset = jpegOffset;
            facts.thumbnailLength = jpegLength;
        }
    }
    return facts;
}

bool markUpright(QByteArray& exif) {
    const ExifFacts facts =
        readExifFacts(reinterpret_cast<const uchar*>(exif.constData()), size_t(exif.size()));
    if (facts.orientation == 1 || facts.orientationValueAt == 0) return false;
    // The value sits in the entry itself: a SHORT (type 3) in its first two bytes, or a LONG in four,
    // in the block's byte order. The type field is six bytes before the value.
    const bool little = exif.at(0) == 'I';
    const auto at = qsizetype(facts.orientationValueAt);
    // Low byte of the type, enough to tell the two accepted types apart. In a little-endian block
    // with the value at 18, the type occupies 12 and 13, low byte first, so it is at 18 - 6;
    // big-endian puts it at 18 - 5.
    const int typeLow = uchar(exif.at(at - (little ? 6 : 5)));
    const int width = typeLow == 3 ? 2 : 4;
    for (int i = 0; i < width; ++i)
        exif[at + i] = char(little ? (i == 0 ? 1 : 0) : (i == width - 1 ? 1 : 0));
    return true;
}

} // namespace pellucor::codec
