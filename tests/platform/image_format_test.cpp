/*
 * Checks three functions of the image codec against fixed expectations: the format that an
 * extension stands for, the display name of a format, and the format recognised from the first
 * bytes of a file. The sniffing test runs a table through one loop, and many rows pair a header
 * with an extension that contradicts it. Rows that repeat the same bytes under another extension
 * show where the extension does decide. No files are read; the two helpers build the headers in
 * memory.
 */
#include "platform/ImageCodec.h"

#include <gtest/gtest.h>

using pellucor::formatForExtension;
using pellucor::formatName;
using pellucor::ImageFormat;
using pellucor::sniffFormat;

namespace {

// The explicit size keeps zero bytes in the header. Converted from a plain literal, "II*\0" would
// end at its first zero and arrive as three bytes instead of four.
QByteArray bytes(const char* data, int size) {
    return QByteArray(data, size);
}

// Fills the header with zeros up to size, so a 4-byte signature gains 124 of them. The std::max
// keeps the count from going negative: a head already longer than size comes back unchanged.
QByteArray padded(QByteArray head, int size = 128) {
    head.append(QByteArray(std::max<qsizetype>(0, size - head.size()), '\0'));
    return head;
}

} // namespace

TEST(ImageFormat, OutputExtensionsMapCaseInsensitively) {
    EXPECT_EQ(formatForExtension("jpg"), ImageFormat::Jpeg);
    EXPECT_EQ(formatForExtension("JPEG"), ImageFormat::Jpeg);
    EXPECT_EQ(formatForExtension("gif"), ImageFormat::Gif);
    EXPECT_EQ(formatForExtension("Bmp"), ImageFormat::Bmp);
    EXPECT_EQ(formatForExtension("tga"), ImageFormat::Tga);
    EXPECT_EQ(formatForExtension("tif"), ImageFormat::Tiff);
    EXPECT_EQ(formatForExtension("TIFF"), ImageFormat::Tiff);
    EXPECT_EQ(formatForExtension("pcx"), ImageFormat::Pcx);
    EXPECT_EQ(formatForExtension("png"), ImageFormat::Png);
    EXPECT_EQ(formatForExtension("ico"), ImageFormat::Ico);
    EXPECT_EQ(formatForExtension("psd"), ImageFormat::Psd);
    // An extension without an output format gives Unknown here, although the sniffing table below
    // expects Pnm for a file named pxm, going by its content.
    EXPECT_EQ(formatForExtension("pxm"), ImageFormat::Unknown);
    EXPECT_EQ(formatForExtension(""), ImageFormat::Unknown);
}

TEST(ImageFormat, NamesAreShortAndUpperCase) {
    EXPECT_EQ(formatName(ImageFormat::Jpeg), "JPEG");
    EXPECT_EQ(formatName(ImageFormat::Png), "PNG");
    EXPECT_EQ(formatName(ImageFormat::Jpeg2000), "JPEG 2000");
    EXPECT_EQ(formatName(ImageFormat::CameraRaw), "RAW");
}

TEST(ImageFormat, SniffingFollowsTheContentNotTheExtension) {
    const struct {
        QByteArray head;
        const char* ext;
        ImageFormat expected;
    } cases[] = {
        {padded("\xFF\xD8\xFF\xE0"), "png", ImageFormat::Jpeg},
        {padded("\x89PNG\r\n\x1A\n"), "jpg", ImageFormat::Png},
        {padded("GIF89a"), "bmp", ImageFormat::Gif},
        {padded("GIF87a"), "", ImageFormat::Gif},
        {padded(bytes("\0\0\0\x0CjP  \r\n\x87\n", 12)), "jp2", ImageFormat::Jpeg2000},
        {padded("\xFF\x4F\xFF\x51"), "j2k", ImageFormat::Jpeg2000},
        {padded(bytes("II*\0", 4)), "tif", ImageFormat::Tiff},
        {padded(bytes("MM\0*", 4)), "jpg", ImageFormat::Tiff},
        {padded(bytes("8BPS\0\x01", 6)), "psd", ImageFormat::Psd},
        {padded(bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0", 18)), "bmp", ImageFormat::Bmp},
        {padded(bytes("\0\0\x01\0\x01\0\x10\x10\0\0\x01\0\x20\0\x68\x04\0\0\x16\0\0\0", 22)), "ico",
         ImageFormat::Ico},
        {padded(bytes("\0\0\x02\0\x01\0\x10\x10\0\0\x01\0\x20\0\x68\x04\0\0\x16\0\0\0", 22)), "cur",
         ImageFormat::Cur},
        {padded("P6\n2 2\n255\n"), "pxm", ImageFormat::Pnm},
        {padded("P1 2 2"), "pbm", ImageFormat::Pnm},
        {padded("P7\nWIDTH 1\n"), "pam", ImageFormat::Pnm},
        {padded(bytes("\x0A\x05\x01\x08\0\0\0\0\x03\0\x03\0", 12)).replace(65, 1, "\x03"), "pcx",
         ImageFormat::Pcx},
        // No signature: the extension must name the format and the header must be plausible.
        {padded(bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\x04\0\x04\0\x18\0", 18)), "tga", ImageFormat::Tga},
        {padded(bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\x04\0\x04\0\x18\0", 18)), "dat", ImageFormat::Unknown},
        {padded(bytes("\0\0\x07\0\0\0\0\0\0\0\0\0\x04\0\x04\0\x18\0", 18)), "tga", ImageFormat::Unknown},
        {bytes("\0\0\x08\x04\xFF\xFF\xFF\xFF", 8), "wbmp", ImageFormat::Wbmp},
        {bytes("\0\0\x08\x04\xFF\xFF\xFF\xFF", 8), "bin", ImageFormat::Unknown},
        {bytes("\0\0\0\x04\xFF\xFF\xFF\xFF", 8), "wbmp", ImageFormat::Unknown},
        {padded(bytes("II\x1a\0\0\0HEAPCCDR", 14)), "crw", ImageFormat::CameraRaw},
        {padded(bytes("II*\0", 4)), "raw", ImageFormat::CameraRaw},
        {padded(bytes("IIU\0", 4)), "RAW", ImageFormat::CameraRaw},
        {padded(bytes("II*\0", 4)), "crw", ImageFormat::Tiff},
        {padded("hello, world"), "jpg", ImageFormat::Unknown},
        {QByteArray(), "png", ImageFormat::Unknown},
    };
    // The rows have no names and several share an extension, so a failure prints the extension and
    // the first 16 bytes in hex to tell which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(sniffFormat(c.head, c.ext), c.expected)
            << c.ext << " " << c.head.left(16).toHex().constData();
}
