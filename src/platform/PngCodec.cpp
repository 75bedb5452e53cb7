/*
 * Reads, decodes and writes PNG. probe walks the chunks by hand and needs only the bytes ahead of
 * the image data; decode and encode go through libpng. For these two, a job object on the heap
 * carries all state between the outer function, which creates and destroys the libpng structures
 * and throws, and runDecode or runEncode, which holds the setjmp that libpng errors jump back to.
 * Encoding compresses the rows first and has libpng write only the chunks around them.
 */
#include "platform/PngCodec.h"

#include "platform/ExifBlock.h"
#include "platform/JpegCodec.h"
#include "platform/PngImageData.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "PNG rows are read as B,G,R,A bytes = ARGB32 on little-endian");

namespace pellucor::codec::png {

namespace {

constexpr char kXmpKey[] = "XML:com.adobe.xmp";
constexpr png_uint_32 kMaxSide = 1'000'000;       // png_set_user_limits, per side
constexpr png_alloc_size_t kMaxChunk = 32u << 20; // decompressed iCCP, zTXt, iTXt
constexpr double kInchesPerMetre = 0.0254;

// pHYs counts pixels per metre, an integer, so 150 dpi is stored as 5906 (150.01 dpi); the
// whole number of dots per inch is what was meant.
double dpiOf(quint32 pixelsPerMetre) {
    return double(qRound(pixelsPerMetre * kInchesPerMetre));
}

quint32 be32(const uchar* p) {
    return qFromBigEndian<quint32>(p);
}

// Palette indices end at 8 bits, and the types with several channels start at 8; only plain grey
// has the full range from 1 to 16.
bool validDepth(int colorType, int depth) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// A palette picture counts as one channel, its index, so 4-bit palette gives 4 bits per pixel
// while 16-bit RGBA gives 64.
int channelsOf(int colorType) {
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- libpng plumbing

struct Failure {
    // A fixed array, so that noting an error allocates nothing; onError cuts a longer message to
    // 255 characters.
    char message[256] = {};
};

// libpng requires that an error handler not return. The jump lands in the setjmp of runDecode or
// runEncode, which then returns false.
void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

// Without a handler of our own libpng would print its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// What a decode owns stands here rather than in runDecode's frame: a longjmp runs no destructors
// there, and locals changed after setjmp would have indeterminate values.
struct ReadJob {
    Failure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    const ByteView* in = nullptr;
    size_t pos = 0;
    QImage image;
    std::vector<png_bytep> rows;
    bool hasAlpha = false;
    EncodingParams params;
    QString problem; // our own checks
};

void readData(png_structp png, png_bytep out, size_t length) {
    auto* job = static_cast<ReadJob*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap as pos + length might. png_error does
    // not return, so the copy is reached only when enough bytes are left.
    if (length > job->in->size - job->pos) png_error(png, "the data ends early");
    std::memcpy(out, job->in->data + job->pos, length);
    job->pos += length;
}

// Runs after png_read_info and so sees the chunks ahead of the image data. The pointers libpng
// answers belong to info, which decode destroys, hence the deep copies into params.
void readMetadata(ReadJob& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    // A pHYs chunk without a unit gives only the pixels' shape, so the resolution then stays as it
    // was.
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
        job.params.dpiX = dpiOf(xRes);
        job.params.dpiY = dpiOf(yRes);
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLen = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLen) && profile)
        job.params.icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLen));
    png_uint_32 exifLen = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &exifLen, &exif) && exif)
        job.params.exif = QByteArray(reinterpret_cast<const char*>(exif), qsizetype(exifLen));
    png_textp texts = nullptr;
    int count = 0;
    if (png_get_text(png, info, &texts, &count) > 0) {
        for (int i = 0; i < count; ++i) {
            if (texts[i].key && std::strcmp(texts[i].key, kXmpKey) == 0 && texts[i].text) {
                // libpng keeps the length of an iTXt text in itxt_length and that of tEXt and zTXt
                // in text_length; the compression value tells them apart. With several XMP texts
                // the last one wins.
                const size_t len = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? texts[i].itxt_length
                                                                                     : texts[i].text_length;
                job.params.xmp = QByteArray(texts[i].text, qsizetype(len));
            }
        }
    }
}

bool runDecode(ReadJob& job) {
    // After a libpng error control comes back here a second time, with the message in job.failure
    // and job.problem empty; decode uses that to choose its text.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_read_fn(png, &job, readData);
    // Both limits have to stand before png_read_info, which already reads the header and the
    // chunks they apply to.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunk);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    // Checked before the picture's memory is allocated, with the input's size at hand to compare
    // the pixel count against.
    job.problem = pixelProblem(w, h, job.in->size, ratio::kPng);
    if (!job.problem.isEmpty()) return false;
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Transparency can come from an alpha channel or from a tRNS chunk, which palette, grey and
    // RGB pictures may carry.
    job.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || trns;
    job.params.format = ImageFormat::Png;
    job.params.bitsPerPixel = depth * channelsOf(colorType);
    readMetadata(job);

    // Together these requests lead to four bytes B, G, R, A per pixel. A 16-bit grey picture, for
    // example, is scaled to 8 bits, spread over three channels and given 0xFF as its fourth byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!job.hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Puts the requests above into effect, so the row size asked for next is that of the converted
    // rows; further requests have to go before this call.
    png_read_update_info(png, info);
    // libpng writes whole rows through the pointers set below, so a longer row would run past the
    // end of the image's line.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        job.problem = QStringLiteral("unsupported PNG pixel layout");
        return false;
    }
    // The casts to int hold because the user limits stopped any side above 1,000,000.
    job.image = tryAllocateArgb(int(w), int(h));
    if (job.image.isNull()) {
        job.problem = QStringLiteral("not enough memory for the picture");
        return false;
    }
    // The pointers lead straight into job.image, which must keep its buffer until png_read_image
    // is done.
    job.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        job.rows[y] = job.image.scanLine(int(y));
    // The rows are complete here; a missing IEND after them does not spoil the picture, so
    // png_read_end is not called.
    png_read_image(png, job.rows.data());
    return true;
}

// ---------------------------------------------------------------- encode

struct WriteJob {
    Failure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    QImage source;
    bool alpha = false;
    // Borrowed, like options, from encode's caller, whose objects outlive the job.
    const EncodingParams* params = nullptr;
    const EncodeOptions* options = nullptr;
    QByteArray imageData; // the zlib stream of the filtered rows
    QByteArray out;
};

// IDAT chunks of at most 1 MiB: any size is valid, this keeps each one within every reader's
// buffers.
constexpr qsizetype kIdatChunk = qsizetype(1) << 20;

void writeData(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
    job->out.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// It has nothing to do, as writeData appends at once, but it must be there: given null, libpng
// would use its own flush, which takes the io pointer for a FILE.
void flushData(png_structp) {}

bool runEncode(WriteJob& job) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_write_fn(png, &job, writeData, flushData);
    png_set_benign_errors(png, 1); // an ICC profile libpng dislikes is dropped, not fatal
    png_set_compression_level(png, std::clamp(job.options->pngCompressionLevel, 0, 9));
    const int w = job.source.width(), h = job.source.height();
    // The header must describe the stream in imageData, which encode had made with the same alpha
    // flag; readers work out the length of each row from it.
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 job.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const EncodingParams& p = *job.params;
    // Written only when both directions are known. 96 dpi becomes 3780 pixels per metre, which
    // dpiOf reads as 96.012 and rounds back to 96.
    if (p.dpiX > 0 && p.dpiY > 0)
        png_set_pHYs(png, info, png_uint_32(qRound(p.dpiX / kInchesPerMetre)),
                     png_uint_32(qRound(p.dpiY / kInchesPerMetre)), PNG_RESOLUTION_METER);
    if (!p.icc.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(p.icc.constData()), png_uint_32(p.icc.size()));
    if (!p.exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(p.exif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char*>(p.exif.constData())));
    // XMP goes out as uncompressed iTXt, the UTF-8 text chunk, so its length belongs in
    // itxt_length. Set before png_write_info, it lands ahead of the image data, where readMetadata
    // finds it.
    png_text xmp{};
    if (!p.xmp.isEmpty()) {
        xmp.compression = PNG_ITXT_COMPRESSION_NONE;
        xmp.key = const_cast<png_charp>(kXmpKey);
        xmp.text = const_cast<png_charp>(p.xmp.constData());
        xmp.itxt_length = size_t(p.xmp.size());
        png_set_text(png, info, &xmp, 1);
    }
    png_write_info(png, info);
    // libpng writes the chunks; the image data comes compressed already. Every chunk was given
    // before png_write_info, so nothing is left for after the image data but IEND.
    const auto* data = reinterpret_cast<png_const_bytep>(job.imageData.constData());
    // Readers join the IDAT chunks into one zlib stream, so the cuts may fall anywhere: 2.5 MiB
    // becomes chunks of 1, 1 and 0.5 MiB.
    for (qsizetype at = 0; at < job.imageData.size(); at += kIdatChunk)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data + at,
                        size_t(std::min(kIdatChunk, job.imageData.size() - at)));
    // Written by hand because png_write_end raises an error when libpng has not written the image
    // data through its own row functions.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

} // namespace

ImageInfo probe(const ByteView& in) {
    const uchar* d = in.data;
    const size_t n = in.size;
    // Throws while the view is only the start of the file, so that the caller can come back with
    // more. It returns for a complete view, and the failure after each call then reports the data
    // as cut short.
    auto needMore = [&]() {
        if (!in.complete) throw NeedMoreData{};
    };
    // Signature, chunk length and type, and the 13 bytes of IHDR: 29 bytes, enough for the fixed
    // offsets below.
    if (n < 8 + 8 + 13) {
        needMore();
        fail(QStringLiteral("the PNG header is incomplete"));
    }
    if (std::memcmp(d, "\x89PNG\r\n\x1A\n", 8) != 0) fail(QStringLiteral("not a PNG signature"));
    if (be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0)
        fail(QStringLiteral("the PNG header chunk is missing"));
    const uchar* ihdr = d + 16;
    ImageInfo info;
    info.format = ImageFormat::Png;
    const quint32 w = be32(ihdr), h = be32(ihdr + 4);
    const int depth = ihdr[8], colorType = ihdr[9];
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        fail(QStringLiteral("the PNG header gives an invalid size"));
    if (!validDepth(colorType, depth))
        fail(QStringLiteral("the PNG header gives an invalid colour type or depth"));
    if (w > quint32(INT_MAX) || h > quint32(INT_MAX))
        fail(QStringLiteral("the PNG header gives an invalid size"));
    info.width = int(w);
    info.height = int(h);
    info.bitsPerPixel = depth * channelsOf(colorType);
    // Bit 4 of the colour type marks an alpha channel (types 4 and 6); a tRNS chunk found below
    // sets the flag too.
    info.hasAlpha = (colorType & 4) != 0;

    // Offset 33, the first chunk after IHDR and its four checksum bytes.
    size_t pos = 8 + 8 + 13 + 4;
    for (;;) {
        // Has to come first in each round: it guarantees pos + 8 <= n, without which the n - pos -
        // 8 below would wrap around.
        if (pos + 8 > n) {
            needMore();
            fail(QStringLiteral("the PNG data ends before the image data"));
        }
        const quint32 length = be32(d + pos);
        if (length > 0x7FFFFFFFu) fail(QStringLiteral("invalid PNG chunk length"));
        const uchar* type = d + pos + 4;
        // The walk ends where the image data starts, so a prefix of the file is enough for a
        // probe.
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        const uchar* body = d + pos + 8;
        // Says whether the view holds the whole body. pHYs and eXIf are read only then; for tRNS
        // its presence is enough.
        const bool whole = length <= n - pos - 8;
        if (std::memcmp(type, "tRNS", 4) == 0) {
            info.hasAlpha = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            if (!whole)
                needMore();
            else if (body[8] == PNG_RESOLUTION_METER) {
                info.dpiX = dpiOf(be32(body));
                info.dpiY = dpiOf(be32(body + 4));
            }
        } else if (std::memcmp(type, "eXIf", 4) == 0) {
            if (!whole)
                needMore();
            else {
                // The thumbnail's offset counts from the start of the chunk's body, and its size
                // is read from its own JPEG header.
                const ExifFacts facts = readExifFacts(body, length);
                info.hasExif = facts.valid;
                info.orientation = facts.orientation;
                if (facts.thumbnailLength > 0)
                    info.exifThumbnailSize =
                        jpeg::frameSize(body + facts.thumbnailOffset, facts.thumbnailLength);
            }
        }
        // The body and its four checksum bytes must be in the view before stepping on. Subtracting
        // from n keeps a large length from overflowing a sum.
        if (length > n - pos - 8 || n - pos - 8 - length < 4) {
            needMore();
            fail(QStringLiteral("the PNG data ends before the image data"));
        }
        // Length and type, body, checksum: a pHYs chunk of 9 bytes moves pos on by 21.
        pos += 8 + size_t(length) + 4;
    }
    return info;
}

DecodedImage decode(const ByteView& in) {
    auto job = std::make_unique<ReadJob>();
    job->in = &in;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job->failure, onError, onWarning);
    if (!job->png) fail(QStringLiteral("PNG: cannot start the decoder"));
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        // png is a plain pointer that nothing frees by itself, so it is destroyed before fail
        // leaves the function.
        png_destroy_read_struct(&job->png, nullptr, nullptr);
        fail(QStringLiteral("PNG: cannot start the decoder"));
    }
    const bool ok = runDecode(*job);
    // Done on success and failure alike, before anything below can throw; the pixels and metadata
    // are already in the job.
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    if (!ok) {
        // Our own checks name their reason in problem; when it is empty, the failure came from
        // libpng.
        if (!job->problem.isEmpty()) fail(job->problem);
        fail(QStringLiteral("PNG: %1").arg(QString::fromLatin1(job->failure.message)));
    }
    DecodedImage result;
    result.image = std::move(job->image);
    result.hasAlpha = job->hasAlpha;
    result.params = std::move(job->params);
    return result;
}

QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params,
                  const EncodeOptions& options) {
    if (picture.isNull()) fail(QStringLiteral("no picture to write"));
    auto job = std::make_unique<WriteJob>();
    // RGB32 has its colours in the same bytes as ARGB32, so it will do when no alpha is written.
    // With alpha it is converted, which gives the fourth byte a defined value.
    job->source =
        picture.format() == QImage::Format_ARGB32 || (!alpha && picture.format() == QImage::Format_RGB32)
            ? picture
            : picture.convertToFormat(QImage::Format_ARGB32);
    if (job->source.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    job->alpha = alpha;
    // The compressing comes before the libpng structures are created, so an exception from it
    // leaves nothing to destroy.
    job->imageData = imageData(job->source, alpha, options.pngCompressionLevel, options.pngThreads);
    job->params = &params;
    job->options = &options;
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job->failure, onError, onWarning);
    if (!job->png) fail(QStringLiteral("PNG: cannot start the encoder"));
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        png_destroy_write_struct(&job->png, nullptr);
        fail(QStringLiteral("PNG: cannot start the encoder"));
    }
    const bool ok = runEncode(*job);
    png_destroy_write_struct(&job->png, &job->info);
    if (!ok) fail(QStringLiteral("PNG: %1").arg(QString::fromLatin1(job->failure.message)));
    return std::move(job->out);
}

} // namespace pellucor::codec::png
