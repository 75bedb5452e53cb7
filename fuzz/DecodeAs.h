#pragma once

// The body of the one-format decode targets (decode_<format>.cpp): bytes that the file name's
// extension and the content make a picture of that format go through its probe, full decode,
// size-hinted decode and, for GIF, frame reading. Other bytes are skipped, so what a target
// finds, and the corpus it grows, stays with its format. Only pellucor::Error may come out.

#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>

inline int decodeAs(pellucor::ImageFormat format, const char* fileName, const uint8_t* data, size_t size) {
    using namespace pellucor;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = QString::fromLatin1(fileName);
    if (sniffFormat(bytes.left(1024), file.section(QLatin1Char('.'), -1)) != format) return 0;
    try {
        probeData(bytes, file);
    } catch (const Error&) {
    }
    try {
        decodeData(bytes, file);
    } catch (const Error&) {
    }
    try {
        decodeData(bytes, file, QSize(3, 2));
    } catch (const Error&) {
    }
    if (format == ImageFormat::Gif) {
        try {
            decodeGifFramesData(bytes, file);
        } catch (const Error&) {
        }
    }
    return 0;
}
