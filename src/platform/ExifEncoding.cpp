#include "platform/ExifEncoding.h"

#include <QtEndian>

#include <cctype>

namespace pellucor::codec {

namespace {

QByteArray encodeOver(const QByteArray& original, Exiv2::ByteOrder order, const Exiv2::ExifData& data) {
    Exiv2::Blob blob;
    if (original.isEmpty()) {
        Exiv2::ExifParser::encode(blob, order, data);
    } else {
        QByteArray scratch(original.constData(), original.size()); // Exiv2 may write into it
        if (Exiv2::ExifParser::encode(blob, reinterpret_cast<const Exiv2::byte*>(scratch.constData()),
                                      uint32_t(scratch.size()), order, data) == Exiv2::wmNonIntrusive)
            return scratch;
    }
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The maker's signature that starts a maker note ("OLYMPUS", "OM SYSTEM", "Nikon", "AOC", …):
// its leading printable bytes and NULs, up to 10; empty for notes that start with their
// directory (Canon, Minolta), whose first bytes are counts and offsets that may change.
QByteArray signatureOf(const QByteArray& note) {
    // Two letters first ("OM SYSTEM" has no more before its space).
    if (note.size() < 2 || !std::isalpha(uchar(note[0])) || !std::isalpha(uchar(note[1]))) return {};
    qsizetype n = 0;
    while (n < note.size() && n < 10 && (note[n] == 0 || std::isprint(uchar(note[n]))))
        ++n;
    return note.left(n);
}

} // namespace

QByteArray makerNoteOf(const QByteArray& exif) {
    const auto* d = reinterpret_cast<const uchar*>(exif.constData());
    const size_t n = size_t(exif.size());
    if (n < 8) return {};
    const bool little = d[0] == 'I' && d[1] == 'I';
    if (!little && !(d[0] == 'M' && d[1] == 'M')) return {};
    auto u16 = [&](size_t at) {
        return little ? qFromLittleEndian<quint16>(d + at) : qFromBigEndian<quint16>(d + at);
    };
    auto u32 = [&](size_t at) {
        return little ? qFromLittleEndian<quint32>(d + at) : qFromBigEndian<quint32>(d + at);
    };
    // The entry of tag in the directory at offset: where its 12 bytes start, or 0.
    auto find = [&](size_t ifd, quint16 tag) -> size_t {
        if (ifd < 8 || ifd > n - 2) return 0;
        const size_t count = u16(ifd);
        if (count > (n - ifd - 2) / 12) return 0;
        for (size_t k = 0; k < count; ++k)
            if (u16(ifd + 2 + 12 * k) == tag) return ifd + 2 + 12 * k;
        return 0;
    };
    const size_t exifPointer = find(u32(4), 0x8769);
    if (exifPointer == 0) return {};
    const size_t note = find(u32(exifPointer + 8), 0x927C);
    if (note == 0) return {};
    const size_t size = u32(note + 4);
    if (size <= 4) return exif.mid(qsizetype(note + 8), qsizetype(size));
    const size_t at = u32(note + 8);
    if (at > n || size > n - at) return {};
    return exif.mid(qsizetype(at), qsizetype(size));
}

QByteArray encodeExif(const QByteArray& original, Exiv2::ByteOrder order, const Exiv2::ExifData& data) {
    QByteArray out = encodeOver(original, order, data);
    const QByteArray note = makerNoteOf(original);
    const QByteArray signature = signatureOf(note);
    if (signature.isEmpty()) return out;
    const QByteArray written = makerNoteOf(out);
    // A note of the newer Olympus header counts its offsets from its own start: its bytes are
    // what newer readers expect, and Exiv2 lays its directories out anew under the older family.
    const bool keepBytes = note.startsWith(QByteArray("OM SYSTEM", 9));
    if (keepBytes ? written == note : written.startsWith(signature)) return out;
    // Exiv2 took the note for another family and rewrote it: the note goes as its bytes, which
    // suits notes with a header of their own (their offsets count from the note's start).
    Exiv2::ExifData plain;
    for (const Exiv2::Exifdatum& datum : data)
        if (datum.groupName() != "MakerNote" && !Exiv2::ExifTags::isMakerGroup(datum.groupName()) &&
            datum.key() != "Exif.Photo.MakerNote")
            plain.add(datum);
    Exiv2::DataValue bytes(Exiv2::undefined);
    bytes.read(reinterpret_cast<const Exiv2::byte*>(note.constData()), long(note.size()));
    plain.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &bytes);
    out = encodeOver(QByteArray(), order, plain);
    return out;
}

} // namespace pellucor::codec
