// Every picture reader over arbitrary bytes: probe, full decode, size-hinted decode and GIF
// frames, under each extension that changes what the content is taken for (TGA, WBMP and camera
// raw are recognised only by extension). Only pellucor::Error may come out.
//
// Seeds in corpus/decode/ are tiny files of every input format, written by the codecs' own
// writers and ImageMagick, or made by hand (WBMP, PNM, the DNG behind "raw", a bare CRW header).
#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pellucor;
    static const char* const names[] = {"input.jpg", "input.tga", "input.wbmp", "input.raw", "input.crw"};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray head = bytes.left(1024);
    std::vector<ImageFormat> tried;
    for (const char* name : names) {
        const QString file = QString::fromLatin1(name);
        const ImageFormat format = sniffFormat(head, file.section(QLatin1Char('.'), -1));
        bool seen = false;
        for (ImageFormat f : tried)
            seen = seen || f == format;
        if (seen) continue;
        tried.push_back(format);
        try {
            probeData(bytes, file);
        } catch (const Error&) {
        }
        try {
            decodeData(bytes, file);
        } catch (const Error&) {
        }
        if (format == ImageFormat::Jpeg) {
            try {
                decodeData(bytes, file, QSize(3, 2));
            } catch (const Error&) {
            }
        }
        if (format == ImageFormat::Gif) {
            try {
                decodeGifFramesData(bytes, file);
            } catch (const Error&) {
            }
        }
    }
    return 0;
}
