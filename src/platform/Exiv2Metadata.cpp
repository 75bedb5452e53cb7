/*
 * Opens a picture held in memory with Exiv2 and copies out its EXIF, XMP and ICC data as three
 * separate byte blocks, each left empty when the picture has none of that kind.
 */
#include "platform/Exiv2Metadata.h"

#include <limits>
#include <mutex>

#include <exiv2/exiv2.hpp>

namespace pellucor::codec::exiv2 {

namespace {

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Exiv2 reports damaged metadata on stderr unless muted; the XMP toolkit must be
        // initialised once before threads parse XMP.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

QByteArray bytesOf(const Exiv2::byte* data, long size) {
    return size > 0 ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) : QByteArray();
}

} // namespace

Blocks read(const ByteView& in) {
    initialise();
    Blocks blocks;
    // Exiv2 takes the length as a long, which has 32 bits on Windows, so a larger input is turned
    // away before the cast could cut it.
    if (in.size > size_t(std::numeric_limits<long>::max())) return blocks;
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(in.data), long(in.size));
        if (!image.get()) return blocks;
        image->readMetadata();
        if (!image->exifData().empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, image->exifData());
            blocks.exif = bytesOf(blob.data(), long(blob.size()));
        }
        const std::string& xmp = image->xmpPacket();
        blocks.xmp = QByteArray(xmp.data(), qsizetype(xmp.size()));
        if (image->iccProfileDefined())
            blocks.icc = bytesOf(image->iccProfile()->pData_, image->iccProfile()->size_);
    } catch (const std::exception&) {
        // A failure halfway also drops blocks already filled, so the caller never gets a partial
        // set.
        return Blocks{};
    }
    return blocks;
}

} // namespace pellucor::codec::exiv2
