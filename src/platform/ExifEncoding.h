#pragma once

// An EXIF block written again after its tags changed, with its maker note kept readable.

#include <QByteArray>

#include <exiv2/exiv2.hpp>

namespace pellucor::codec {

// data encoded over original (the block it was read from; may be empty): Exiv2 then lays out the
// maker note from its original bytes, header and offsets included. A maker note whose header
// Exiv2 would write differently (a header newer than the Exiv2 at hand, such as "OM SYSTEM", read
// as an older family of the same maker) is written as the bytes it was instead. Throws what
// Exiv2 throws.
QByteArray encodeExif(const QByteArray& original, Exiv2::ByteOrder order, const Exiv2::ExifData& data);

// The maker note's bytes (Exif IFD tag 0x927C) of a raw EXIF block, or empty; every offset is
// checked against the block.
QByteArray makerNoteOf(const QByteArray& exif);

} // namespace pellucor::codec
