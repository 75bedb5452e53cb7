// Format names, the extension table of the writers, and content sniffing.
#include "platform/ImageCodec.h"

#include <array>
#include <cstring>

namespace pellucor {

namespace {

struct FormatNames {
    ImageFormat format;
    const char* name;                   // for messages and the EXIF viewer
    std::array<const char*, 2> written; // extensions an output path asks the format with
};

// Photos kept in their own format are written as PSD, CUR and JPEG 2000 too (through ImageMagick).
constexpr FormatNames kFormatNames[] = {
    {ImageFormat::Bmp, "BMP", {"bmp", nullptr}},
    {ImageFormat::Jpeg, "JPEG", {"jpg", "jpeg"}},
    {ImageFormat::Jpeg2000, "JPEG 2000", {"jp2", nullptr}},
    {ImageFormat::Gif, "GIF", {"gif", nullptr}},
    {ImageFormat::Tga, "TGA", {"tga", nullptr}},
    {ImageFormat::Png, "PNG", {"png", nullptr}},
    {ImageFormat::Tiff, "TIFF", {"tif", "tiff"}},
    {ImageFormat::Psd, "PSD", {"psd", nullptr}},
    {ImageFormat::Pcx, "PCX", {"pcx", nullptr}},
    {ImageFormat::Ico, "ICO", {"ico", nullptr}},
    {ImageFormat::Cur, "CUR", {"cur", nullptr}},
    {ImageFormat::Pnm, "PNM", {nullptr, nullptr}},
    {ImageFormat::Wbmp, "WBMP", {nullptr, nullptr}},
    {ImageFormat::CameraRaw, "RAW", {nullptr, nullptr}},
};

} // namespace

QString formatName(ImageFormat format) {
    for (const FormatNames& row : kFormatNames)
        if (row.format == format) return QLatin1String(row.name);
    return QStringLiteral("UNKNOWN");
}

ImageFormat formatForExtension(const QString& extension) {
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    for (const FormatNames& row : kFormatNames)
        for (const char* written : row.written)
            if (written && ext == QLatin1String(written)) return row.format;
    return ImageFormat::Unknown;
}

namespace {

struct Head {
    const uchar* p;
    qsizetype n;
    bool startsWith(const char* magic, qsizetype len, qsizetype at = 0) const {
        return n >= at + len && std::memcmp(p + at, magic, size_t(len)) == 0;
    }
    int u8(qsizetype at) const { return at < n ? p[at] : -1; }
    int le16(qsizetype at) const { return at + 1 < n ? p[at] | (p[at + 1] << 8) : -1; }
    qint64 le32(qsizetype at) const {
        return at + 3 < n ? qint64(p[at]) | (qint64(p[at + 1]) << 8) | (qint64(p[at + 2]) << 16) |
                                (qint64(p[at + 3]) << 24)
                          : -1;
    }
};

bool isBmp(const Head& h) {
    if (!h.startsWith("BM", 2)) return false;
    // The info header's size says its version: 12 (OS/2 1.x), 16 to 64 (OS/2 2.x writes any length
    // of its 64-byte header), 40 and the Windows versions after it. Readers take any size from 40
    // on, so later versions with longer headers are not refused here.
    const qint64 dib = h.le32(14);
    return dib == 12 || (dib >= 16 && dib <= 1024);
}

bool isTiffMagic(const Head& h) {
    return h.startsWith("II*\0", 4) || h.startsWith("MM\0*", 4) || h.startsWith("II+\0", 4) ||
           h.startsWith("MM\0+", 4);
}

bool isPcx(const Head& h) {
    // ZSoft header: manufacturer 10, version 0/2/3/4/5, encoding 0/1, bits 1/2/4/8, window
    // xmin <= xmax, ymin <= ymax, 1 to 4 planes.
    if (h.n < 128 || h.u8(0) != 0x0A) return false;
    const int version = h.u8(1), encoding = h.u8(2), bits = h.u8(3), planes = h.u8(65);
    if (version != 0 && version != 2 && version != 3 && version != 4 && version != 5) return false;
    if (encoding > 1 || (bits != 1 && bits != 2 && bits != 4 && bits != 8)) return false;
    if (h.le16(4) > h.le16(8) || h.le16(6) > h.le16(10)) return false;
    return planes >= 1 && planes <= 4;
}

bool isIconDirectory(const Head& h, int type) {
    // ICONDIR: reserved 0, type 1 (icon) or 2 (cursor), count >= 1; the first entry's
    // reserved byte is 0.
    if (h.n < 22 || h.le16(0) != 0 || h.le16(2) != type || h.le16(4) < 1) return false;
    return h.u8(6 + 3) == 0 && h.le32(6 + 8) > 0 && h.le32(6 + 12) >= 6 + 16;
}

bool isPnm(const Head& h) {
    if (h.n < 3 || h.p[0] != 'P' || h.p[1] < '1' || h.p[1] > '7') return false;
    const uchar c = h.p[2];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#';
}

bool isTga(const Head& h) {
    // No signature: a plausible 18-byte header with a known image type and pixel depth.
    if (h.n < 18) return false;
    const int mapType = h.u8(1), type = h.u8(2), depth = h.u8(16);
    if (mapType > 1) return false;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
    if ((type == 1 || type == 9) && mapType != 1) return false;
    if (mapType == 1) {
        const int entryBits = h.u8(7);
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) return false;
    }
    if (depth != 1 && depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    return h.le16(12) > 0 && h.le16(14) > 0;
}

bool isWbmp(const Head& h) {
    // Type 0 only: type field 0, fixed header 0, then width and height as multi-byte integers.
    if (h.n < 4 || h.p[0] != 0 || h.p[1] != 0) return false;
    qsizetype at = 2;
    for (int field = 0; field < 2; ++field) {
        qint64 value = 0;
        int bytes = 0;
        for (;;) {
            if (at >= h.n || ++bytes > 4) return false;
            const uchar b = h.p[at++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        if (value == 0) return false;
    }
    return true;
}

bool isCameraRaw(const Head& h, const QString& ext) {
    const bool ciff = (h.startsWith("II", 2) || h.startsWith("MM", 2)) && h.startsWith("HEAPCCDR", 8, 6);
    if (ext == QLatin1String("crw")) return ciff;
    if (ext == QLatin1String("raw"))
        return ciff || isTiffMagic(h) || h.startsWith("IIU\0", 4) || h.startsWith("FUJIFILM", 8) ||
               h.startsWith("\0MRM", 4);
    return false;
}

} // namespace

ImageFormat sniffFormat(const QByteArray& head, const QString& extension) {
    const Head h{reinterpret_cast<const uchar*>(head.constData()), head.size()};
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);

    if (h.startsWith("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (h.startsWith("\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
    if (h.startsWith("GIF87a", 6) || h.startsWith("GIF89a", 6)) return ImageFormat::Gif;
    if (h.startsWith("\0\0\0\x0CjP  \r\n\x87\n", 12) || h.startsWith("\xFF\x4F\xFF\x51", 4))
        return ImageFormat::Jpeg2000;
    // A raw extension with a raw signature goes to LibRaw before the TIFF test: many raw files
    // are TIFF-structured.
    if (isCameraRaw(h, ext)) return ImageFormat::CameraRaw;
    if (isTiffMagic(h)) return ImageFormat::Tiff;
    if (h.startsWith("8BPS", 4) && (h.le16(4) == 0x0100 || h.le16(4) == 0x0200)) return ImageFormat::Psd;
    if (isBmp(h)) return ImageFormat::Bmp;
    if (isIconDirectory(h, 1)) return ImageFormat::Ico;
    if (isIconDirectory(h, 2)) return ImageFormat::Cur;
    if (isPnm(h)) return ImageFormat::Pnm;
    if (isPcx(h)) return ImageFormat::Pcx;
    if (ext == QLatin1String("tga") && isTga(h)) return ImageFormat::Tga;
    if (ext == QLatin1String("wbmp") && isWbmp(h)) return ImageFormat::Wbmp;
    return ImageFormat::Unknown;
}

} // namespace pellucor
