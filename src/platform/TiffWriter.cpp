/*
 * Encodes a picture as TIFF through libtiff, whose file access is redirected to a ByteSink by the
 * callbacks here. One Output, passed to libtiff as its handle, is shared by the callbacks and
 * encode: it tracks size and position and keeps the first errors, which encode's check turns into
 * exceptions once control is back in C++. encode sets the tags, sizes the strips from them, writes
 * the rows in order, then the directory, and closes before a last check. That order matters,
 * because later steps depend on the tags already set.
 */
#include "platform/TiffWriter.h"

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"
#include "platform/RgbRowPacker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 rows are read as B,G,R,A bytes");

namespace pellucor::codec::tiff {

namespace {

// libtiff writes the strips in order and then the directory, and seeks back to patch the header:
// writes at the end go on to the sink, earlier ones over what it holds. The sink's failure is kept
// (libtiff is C: nothing may be thrown through it) and every later write refused.
struct Output {
    explicit Output(ByteSink& s) : sink(s) {}
    ByteSink& sink;
    qint64 size = 0;
    // May lie beyond size after a seek; writeProc fills the gap when bytes really arrive.
    qint64 pos = 0;
    QString error;     // libtiff's first complaint
    QString sinkError; // why the bytes could not be kept
};

// Gives no bytes back: the file is opened for writing.
tmsize_t readProc(thandle_t, void*, tmsize_t) {
    return 0;
}

tmsize_t writeProc(thandle_t h, void* data, tmsize_t size) {
    auto* out = static_cast<Output*>(h);
    // Returning less than asked is how libtiff learns that a write failed.
    if (!out->sinkError.isEmpty()) return 0;
    try {
        const auto* bytes = static_cast<const char*>(data);
        if (out->pos > out->size) { // past the end: the gap reads as zeros
            const std::vector<char> zeros(size_t(out->pos - out->size), 0);
            out->sink.put(zeros.data(), qsizetype(zeros.size()));
            out->size = out->pos;
        }
        // Splits the write at the current end. With size 1000 and pos 990, 30 bytes become 10
        // written over the old ones and 20 appended, and size grows to 1020. A 4-byte header patch
        // at pos 4 is all overwrite and leaves size alone.
        const qint64 over = std::min<qint64>(out->size - out->pos, size);
        if (over > 0) out->sink.putAt(out->pos, bytes, qsizetype(over));
        if (size > over) out->sink.put(bytes + over, qsizetype(size - over));
        out->pos += size;
        out->size = std::max(out->size, out->pos);
        return size;
    } catch (const std::exception& e) {
        out->sinkError = failureText(e);
        return 0;
    }
}

// toff_t is unsigned, so a backward offset arrives as a huge number; the cast to qint64 makes it
// negative again. Seeking past the end is allowed, before the start is refused.
toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto* out = static_cast<Output*>(h);
    const qint64 base = whence == SEEK_CUR ? out->pos : whence == SEEK_END ? out->size : 0;
    const qint64 pos = base + qint64(offset);
    if (pos < 0) return toff_t(-1);
    out->pos = pos;
    return toff_t(pos);
}

// Nothing to close: the sink belongs to encode's caller.
int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t h) {
    return toff_t(static_cast<Output*>(h)->size);
}

// Keeps the first message, as later ones tend to be its consequences; vsnprintf cuts it to fit the
// buffer. Returning 1 tells libtiff the error is handled, so its global handler is not called too.
int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* m = static_cast<Output*>(user);
    if (m->error.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        m->error = QString::fromLocal8Bit(text);
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1; // handled: nothing printed
}

// TIFFClose also runs when check throws, and may still flush data through writeProc.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

} // namespace

void encode(const QImage& source, bool alpha, const EncodingParams& params, int bitsPerPixel,
            EncodeOptions::TiffCompression compression, int jpegQuality, ByteSink& sink) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    int bits = bitsPerPixel == 0 ? (alpha ? 32 : 24) : bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        fail(QStringLiteral("TIFF has no %1-bit form").arg(bits));
    const bool jpeg = compression == EncodeOptions::TiffCompression::Jpeg;
    // JPEG codes only 8-bit samples: a palette or black-and-white picture goes as RGB.
    // Black or white by luminance, as the black-and-white reduction decides.
    const QImage pixels = bits == 1 ? reduceToBlackWhite(picture, false) : picture;
    // Raised after pixels was chosen from the requested depth: a 1-bit request still gives a
    // black-and-white picture, stored as RGB, while 4 and 8 bits keep the full colours.
    if (jpeg && bits < 24) bits = 24;
    const int w = pixels.width(), h = pixels.height();

    // Declared before tif and so destroyed after it, because closing still calls back into it.
    Output output(sink);
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &output);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &output);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("TIFF", "w", &output, readProc, writeProc,
                                                            seekProc, closeProc, sizeProc, nullptr, nullptr,
                                                            options.get()));
    auto check = [&](bool ok) {
        // The sink's reason comes first, even when ok is true: libtiff's own complaint would
        // merely say that a write fell short.
        if (!output.sinkError.isEmpty()) fail(output.sinkError);
        if (!ok)
            fail(output.error.isEmpty() ? QStringLiteral("the TIFF encoder failed")
                                        : QStringLiteral("TIFF: %1").arg(output.error));
    };
    check(tif != nullptr);
    TIFF* t = tif.get();

    const int samples = bits == 32 ? 4 : bits == 24 ? 3 : 1;
    const int sampleBits = bits >= 24 ? 8 : bits;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(sampleBits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The fourth sample is declared as straight alpha, which is what ARGB32 holds; otherwise
    // readers could take the colours as premultiplied.
    if (samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }

    IndexedImage indexed;
    std::vector<uint16_t> map[3];
    if (bits == 1) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (bits <= 8) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        indexed = quantizeForPalette(pixels, 1 << bits);
        // libtiff reads 2^bits entries from each array whatever the palette's size, so unused ones
        // must exist and are zero.
        for (auto& m : map)
            m.assign(size_t(1) << bits, 0);
        for (int i = 0; i < indexed.palette.size(); ++i) {
            // Colour map values have 16 bits; times 257 stretches the range exactly: 255 becomes
            // 65535 and 128 becomes 32896.
            map[0][size_t(i)] = uint16_t(qRed(indexed.palette[i]) * 257);
            map[1][size_t(i)] = uint16_t(qGreen(indexed.palette[i]) * 257);
            map[2][size_t(i)] = uint16_t(qBlue(indexed.palette[i]) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    } else {
        // JPEG with alpha stays RGB; just the three-sample form is stored as YCbCr.
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, jpeg && samples == 3 ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    }

    // The compression tag goes first in each case, since libtiff knows the predictor, quality and
    // colour mode tags only once their codec is chosen.
    switch (compression) {
    case EncodeOptions::TiffCompression::None:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        break;
    case EncodeOptions::TiffCompression::Lzw:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The predictor stores differences between neighbouring pixels, which are small for
        // colours but not for palette indices, so 8-bit indexed pictures go without it.
        if (sampleBits == 8 && bits != 8) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case EncodeOptions::TiffCompression::Zip:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        if (sampleBits == 8 && bits != 8) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        TIFFSetField(t, TIFFTAG_ZIPQUALITY, 7);
        break;
    case EncodeOptions::TiffCompression::Jpeg:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(jpegQuality, 1, 100));
        // Hand libtiff RGB rows; it converts them to YCbCr.
        if (samples == 3) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        break;
    }
    // Without a positive value for both axes no resolution is written. Values are rounded to whole
    // dots per inch: 95.99 becomes 96.
    if (params.dpiX > 0 && params.dpiY > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(qRound(params.dpiX)));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(qRound(params.dpiY)));
    }
    if (!params.icc.isEmpty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(params.icc.size()), params.icc.constData());

    // Computed from the tags above, so it must follow them. With JPEG, the RGB colour mode makes
    // it count three full bytes per pixel and not subsampled YCbCr.
    const tmsize_t lineBytes = TIFFScanlineSize(t);
    check(lineBytes > 0);
    // Strips of about 256 KB: few calls for uncompressed rows, little memory for the coders.
    uint32_t rowsPerStrip = uint32_t(std::max<tmsize_t>(1, (256 * 1024) / lineBytes));
    // Subsampled JPEG works in blocks 16 rows high, so 87 becomes 80, and 16 is the least. The cap
    // at the picture's height below then makes a single strip.
    if (jpeg) rowsPerStrip = std::max<uint32_t>(16, rowsPerStrip / 16 * 16);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::min(rowsPerStrip, uint32_t(h)));

    std::vector<uchar> row(size_t(lineBytes), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* src = pixels.constScanLine(y);
        uchar* dst = row.data();
        if (bits == 1) {
            // Bits are OR-ed in below, so those of the previous row must go first.
            std::fill(row.begin(), row.end(), 0);
            const auto* p = reinterpret_cast<const QRgb*>(src); // a set bit is white
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            for (int x = 0; x < w; ++x)
                if (qRed(p[x]) != 0) dst[x >> 3] = uchar(dst[x >> 3] | (0x80 >> (x & 7)));
        } else if (bits <= 8) {
            const uint8_t* idx = indexed.indices.data() + size_t(y) * size_t(w);
            if (bits == 8) {
                std::memcpy(dst, idx, size_t(w));
            } else {
                std::fill(row.begin(), row.end(), 0);
                // Even pixels take the high half of a byte, odd ones the low half: x = 4 and x = 5
                // share byte 2. With an odd width the last low half stays zero.
                for (int x = 0; x < w; ++x)
                    dst[x >> 1] = uchar(dst[x >> 1] | (idx[x] << ((x & 1) ? 0 : 4)));
            }
        } else {
            packRgbRow(src, w, samples == 4, dst);
        }
        // Rows go in ascending order, as the compressing coders need. The predictor may change the
        // buffer in place, which is harmless because the row is rebuilt each time round.
        check(TIFFWriteScanline(t, row.data(), uint32_t(y), 0) == 1);
    }
    // Flushes the last strip before writing the tags.
    check(TIFFWriteDirectory(t) == 1);
    // Closed here and not at the end of the scope, so that errors from the final writes are still
    // seen by the check below.
    tif.reset();
    // Also fails on an error that libtiff reported through onError while its calls returned
    // success.
    check(output.error.isEmpty());
}

} // namespace pellucor::codec::tiff
