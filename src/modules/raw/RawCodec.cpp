// LibRaw behind the program's raw module: opened by the first camera raw file.

#include "platform/RawCodec.h"
#include "platform/ModuleEntries.h"

#include "platform/Exiv2Metadata.h"

#include <memory>

#include <libraw/libraw.h>

namespace pellucor::codec::raw::impl {

namespace {

// Raw sensor data is stored at one to two bytes a sample, lossless-compressed at about half of
// that; no camera packs more than a few pixels into a byte.
constexpr qint64 kRawRatio = 64;
constexpr unsigned kMaxRawMemoryMb = 2048;

struct Session {
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
    bool dataError = false;
};

void onDataError(void* data, const char*, const int) {
    static_cast<Session*>(data)->dataError = true;
}

[[noreturn]] void rawFail(int code) {
    fail(QStringLiteral("RAW: %1").arg(QString::fromLatin1(libraw_strerror(code))));
}

// Opens the buffer and checks the sizes before anything is unpacked.
void open(Session& s, const ByteView& in) {
    s.raw->set_dataerror_handler(onDataError, &s);
    s.raw->imgdata.params.output_bps = 8;
    s.raw->imgdata.params.use_camera_wb = 1;
    s.raw->imgdata.params.output_color = 1; // sRGB
    s.raw->imgdata.params.max_raw_memory_mb = kMaxRawMemoryMb;
    const int rc = s.raw->open_buffer(const_cast<uchar*>(in.data), in.size);
    if (rc != LIBRAW_SUCCESS) rawFail(rc);
    const libraw_image_sizes_t& sizes = s.raw->imgdata.sizes;
    checkPixels(sizes.raw_width, sizes.raw_height, in.size, kRawRatio);
    checkPixels(sizes.width, sizes.height, in.size, kRawRatio);
}

QSize outputSize(const LibRaw& raw) {
    const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    // Flip values 5 and 6 turn the picture a quarter.
    return (sizes.flip & 4) ? QSize(sizes.height, sizes.width) : QSize(sizes.width, sizes.height);
}

struct ImageDeleter {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

} // namespace

ImageInfo probe(const ByteView& in) {
    Session s;
    open(s, in);
    ImageInfo info;
    info.format = ImageFormat::CameraRaw;
    const QSize size = outputSize(*s.raw);
    info.width = size.width();
    info.height = size.height();
    info.bitsPerPixel = 24;
    info.hasExif = !exiv2::read(in).exif.isEmpty();
    return info;
}

DecodedImage decode(const ByteView& in) {
    Session s;
    open(s, in);
    int rc = s.raw->unpack();
    if (rc != LIBRAW_SUCCESS) rawFail(rc);
    if (s.dataError) fail(QStringLiteral("RAW: the sensor data ends early or is damaged"));
    rc = s.raw->dcraw_process();
    if (rc != LIBRAW_SUCCESS) rawFail(rc);
    std::unique_ptr<libraw_processed_image_t, ImageDeleter> processed(s.raw->dcraw_make_mem_image(&rc));
    if (!processed || rc != LIBRAW_SUCCESS) rawFail(rc);
    const libraw_processed_image_t& p = *processed;
    if (p.type != LIBRAW_IMAGE_BITMAP || p.bits != 8 || (p.colors != 3 && p.colors != 1))
        fail(QStringLiteral("RAW: unexpected output layout"));
    checkPixels(p.width, p.height, in.size, kRawRatio);
    if (size_t(p.width) * size_t(p.height) * size_t(p.colors) > p.data_size)
        fail(QStringLiteral("RAW: unexpected output layout"));

    DecodedImage result;
    result.image = allocateArgb(p.width, p.height);
    const size_t stride = size_t(p.width) * size_t(p.colors);
    for (int y = 0; y < p.height; ++y) {
        const uchar* src = p.data + size_t(y) * stride;
        auto* dst = reinterpret_cast<QRgb*>(result.image.scanLine(y));
        if (p.colors == 3)
            for (int x = 0; x < p.width; ++x)
                dst[x] = qRgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
        else
            for (int x = 0; x < p.width; ++x)
                dst[x] = qRgb(src[x], src[x], src[x]);
    }
    result.params.format = ImageFormat::CameraRaw;
    result.params.bitsPerPixel = 24;
    // The camera's EXIF goes on into a JPEG written from the photo.
    const exiv2::Blocks blocks = exiv2::read(in);
    result.params.exif = blocks.exif;
    result.params.xmp = blocks.xmp;
    result.params.icc = blocks.icc;
    return result;
}

} // namespace pellucor::codec::raw::impl

// The module's one exported symbol: the table the core calls through.
extern "C" __attribute__((visibility("default"))) const void* pellucorModuleEntries() {
    static const pellucor::RawEntries entries{pellucor::kModuleTables, &pellucor::codec::raw::impl::probe,
                                              &pellucor::codec::raw::impl::decode};
    return &entries;
}
