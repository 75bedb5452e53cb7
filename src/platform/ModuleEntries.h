#pragma once

// What each of the program's own modules hands over when it is opened: a table of the functions
// it implements. The core calls through these tables only, so the libraries behind them
// (ImageMagick, LibRaw and theirs; libcurl in CurlEntries.h) are loaded when a run first needs them, not at
// start. A module is built with the program; kModuleTables changes whenever a table does, so a module left
// over from another build is refused instead of being called wrongly.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QImage>

namespace pellucor {

inline constexpr int kModuleTables = 1;

struct MagickEntries {
    int tables = kModuleTables;
    ImageInfo (*probe)(const codec::ByteView& in, ImageFormat format);
    DecodedImage (*decode)(const codec::ByteView& in, ImageFormat format);
    QByteArray (*encode)(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                         const EncodeOptions& options);
};

struct RawEntries {
    int tables = kModuleTables;
    ImageInfo (*probe)(const codec::ByteView& in);
    DecodedImage (*decode)(const codec::ByteView& in);
};

// Opens the program's module `name` (lib/pellucor/pellucor-<name>.so) once and returns the table
// its function pellucorModuleEntries hands over, after checking the table's kModuleTables. Thread-safe; a
// module stays loaded. Throws Error naming the file and the reason when it is missing, broken or from another
// build.
const void* programModule(const char* name);

// The tables, each module opened on first use. A static local: a module that cannot be loaded
// throws again at every call.
const MagickEntries& magickModule();
const RawEntries& rawModule();

} // namespace pellucor
