#pragma once

// The image codec facility: probe, decode and encode every format the program reads or writes.
// Rasters come out as QImage::Format_ARGB32 (straight alpha, 0xAARRGGBB). Every failure —
// unreadable, truncated, corrupt, unknown, or larger than kMaxPixels — throws pellucor::Error
// with a message that names the file and the reason. Nothing here aborts on bad input.

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace pellucor {

class AtomicFile;

enum class ImageFormat {
    Unknown,
    Bmp,
    Jpeg,
    Jpeg2000,
    Gif,
    Tga,
    Png,
    Tiff,
    Psd,
    Pcx,
    Ico,
    Cur,
    Pnm, // PBM, PGM, PPM, PAM
    Wbmp,
    CameraRaw, // .crw, .raw (LibRaw)
};

// Largest picture any decoder will allocate (width × height); guards against decompression bombs.
inline constexpr qint64 kMaxPixels = 400'000'000;

// Short upper-case name for messages and the EXIF viewer ("JPEG", "PNG", …).
QString formatName(ImageFormat format);

// The format an output path asks for, by its extension (case-insensitive, without the dot:
// "jpg", "jpeg", "gif", "bmp", "tga", "tif", "tiff", "pcx", "png", "ico", and for photos kept in
// their own format "psd", "cur", "jp2"); Unknown for formats that are only read.
ImageFormat formatForExtension(const QString& extension);

// The format of a file from its first bytes. Formats without a reliable signature (TGA, WBMP,
// camera raw) are recognised only when the extension names them and the header is plausible.
ImageFormat sniffFormat(const QByteArray& head, const QString& extension);

// Header facts, read without decoding pixels.
struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    // The upright size, as decode() delivers the picture: a photo stored sideways with an EXIF
    // Orientation of 5..8 has its header's width and height swapped here.
    int width = 0;
    int height = 0;
    int orientation = 1; // the file's EXIF Orientation (1..8), which decode() applies
    bool hasAlpha = false;
    int frameCount = 1;
    int bitsPerPixel = 0;
    double dpiX = 0; // 0 when the file does not say
    double dpiY = 0;
    bool hasExif = false;
    QSize exifThumbnailSize; // invalid when the file carries no EXIF thumbnail
};

// What the source file was, carried over to a later save of the same picture.
struct EncodingParams {
    ImageFormat format = ImageFormat::Unknown;
    double dpiX = 0;
    double dpiY = 0;
    int bitsPerPixel = 24;
    QByteArray exif; // raw EXIF block starting at the TIFF header ("II*\0" / "MM\0*"), or empty
    QByteArray xmp;  // XMP packet, or empty
    QByteArray icc;  // ICC profile, or empty
    QByteArray iptc; // IPTC-IIM records (captions, keywords, copyright) of a JPEG's APP13, or empty
    // Per-format parameters of the source.
    int jpegQuality = 0; // estimated from the quantisation tables; 0 when unknown
    bool jpegProgressive = false;
    int tiffCompression = 0; // TIFF compression tag value; 0 when not a TIFF
};

// Decoded pictures stand upright: the EXIF Orientation of JPEG, PNG and TIFF files is applied
// (the picture, its alpha and the EXIF thumbnail alike), and params.exif then says Orientation 1
// so that no viewer turns a written copy again.
struct DecodedImage {
    QImage image;          // Format_ARGB32, straight alpha; alpha 255 when the file has none
    bool hasAlpha = false; // the file carried an alpha channel (or GIF transparency)
    EncodingParams params;
};

struct GifFrame {
    QImage image;     // Format_ARGB32 of the frame's own size; transparent index -> alpha 0
    QPoint position;  // offset on the logical screen
    int delayCs = 0;  // delay in hundredths of a second
    int disposal = 0; // GIF disposal method 0..3
    int transparentIndex = -1;
    QVector<QRgb> palette;   // the frame's colour table (local, else global)
    bool hasControl = false; // the frame had a graphic control extension (delay, disposal, transparency)
};

struct GifAnimation {
    QSize canvas;
    QVector<QRgb> globalPalette;
    int backgroundIndex = 0;
    int loopCount = -1; // -1: no looping extension; 0: forever
    std::vector<GifFrame> frames;
};

// Header only: no pixel decode.
ImageInfo probe(const QString& path);

// Full decode of the first (or only) picture.
DecodedImage decode(const QString& path);

// The same into memory that is there already: reuse, a raster the caller is done with, takes the
// picture when it is Format_ARGB32 of the decoded size and nothing else shares it (JPEG files; the
// other formats allocate afresh). A batch of photos of one size so allocates, and faults in, its
// largest raster once. reuse is null afterwards, let go before any new raster is allocated.
DecodedImage decode(const QString& path, QImage& reuse);

// Decode for display at about sizeHint: JPEG uses a reduced DCT scale (the smallest scale whose
// result still covers the hint), so full-size pixels are never produced for a thumbnail. Other
// formats decode in full. The picture is not resampled to the hint exactly.
DecodedImage decode(const QString& path, QSize sizeHint);

// A Format_ARGB32 raster for pixels about to be written whole (its contents are undefined); null
// when the memory is not there. Large ones are backed by huge pages where the kernel offers them,
// so filling them costs few page faults.
QImage allocateRaster(QSize size);

// Every frame of a GIF with its palette, position and graphic control extension.
GifAnimation decodeGifFrames(const QString& path);

// Writes picture in the format the path's extension names, in that format's plain form.
// alpha: keep the alpha channel where the format can carry it. params: DPI and metadata of the
// source, written where the format has a place for them.
void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path);

// The plain forms: JPEG baseline 4:2:0 with a JFIF header (density when params give DPI) and
// params' EXIF, XMP and ICC segments; PNG 8-bit RGB or RGBA with pHYs, iCCP, eXIf and XMP; GIF
// one frame reduced to at most 256 colours (median cut; alpha < 128 becomes the transparent
// index); BMP 24-bit with the classic header, or 32-bit with a version 5 header and alpha mask;
// TGA and TIFF uncompressed 24 or 32 bits (straight alpha), TIFF with DPI and ICC; PCX 24-bit in
// three planes with DPI, never alpha; ICO one 32-bit entry, scaled down to fit 256 x 256.

// Writer settings that are not facts of the source (the batch window's option groups). The
// defaults give each format's plain form.
struct EncodeOptions {
    int jpegQuality = 90; // 1..100
    bool jpegProgressive = false;
    bool jpegChroma444 = false; // false: 4:2:0 chroma subsampling
    bool jpegOptimizeHuffman = false;
    int pngCompressionLevel = 6; // zlib level 0..9
    // Threads a PNG may be compressed on: the caller's share of the cores (a batch running several
    // photos at once gives each its part); 0: every core. The bytes written do not depend on it.
    int pngThreads = 0;

    // A reduction to black and white done before anything else (BMP's "B/W" choices).
    enum class Monochrome { None, Nearest, Stucki };
    Monochrome monochrome = Monochrome::None;
    // Bits per pixel written by BMP (4, 8, 24), TGA and TIFF (1, 8, 24), ICO (4, 8, 32) and
    // PCX (8); GIF takes 1, 4 or 8 as 2, 16 or 256 colours. 0: the plain form.
    int bitsPerPixel = 0;
    bool tgaRle = false;
    enum class TiffCompression { None, Lzw, Jpeg, Zip };
    TiffCompression tiffCompression = TiffCompression::None;
    int tiffJpegQuality = 90;
    // GIF and ICO: pixels exactly of this colour are written transparent.
    bool transparentColourOn = false;
    QRgb transparentColour = 0xffffffff;
    int icoSize = 0; // square icon side; 0: the picture's size (at most 256)
    // JPEG: an EXIF block is written in any case (params' block, or a new one) with its thumbnail
    // made anew from the picture, and with the picture's resolution and size where the block
    // states them; a block that cannot be read is written as it is.
    bool jpegExifThumbnail = false;
};

// The same with explicit writer settings. The file is written to a temporary file in the same
// folder (BMP and TGA rows as they are made) and renamed into place when whole, so a failure
// leaves any earlier file as it was.
void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path,
            const EncodeOptions& options);
// The same, the JPEG writer encoding into buffer, whose memory one caller keeps from file to file
// (its contents afterwards are of no use).
void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path,
            const EncodeOptions& options, QByteArray& buffer);

// The same into a file not yet in place, its format named by the target's extension; the caller
// commits it (or drops it). buffer as above, may be null.
void encodeInto(AtomicFile& file, const QImage& picture, bool alpha, const EncodingParams& params,
                const EncodeOptions& options, QByteArray* buffer = nullptr);

// The same writers into memory; format must be one formatForExtension() can return.
QByteArray encodeToBytes(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                         const EncodeOptions& options = {});

// Probe and decode from bytes in memory (a picture held in a template file). name is used only
// for messages and, through its extension, for the formats sniffFormat recognises by extension.
ImageInfo probeData(const QByteArray& bytes, const QString& name);
DecodedImage decodeData(const QByteArray& bytes, const QString& name, QSize sizeHint = QSize());
GifAnimation decodeGifFramesData(const QByteArray& bytes, const QString& name);

// Writes an animated GIF: each frame's picture (at its position, alpha < 128 transparent) reduced
// to at most 256 colours of its own, with its delay and disposal, and a looping extension when
// loopCount >= 0. The frames' palettes and transparent indices are not used.
void encodeGifAnimation(const GifAnimation& animation, const QString& path);

// The same frame by frame, holding one frame's pixels at a time. The file is written to a
// temporary file beside path and renamed into place by finish(); a writer that is destroyed
// before finish() (a failure on the way) leaves any earlier file at path as it was.
class GifAnimationWriter {
public:
    GifAnimationWriter(const QString& path, QSize canvas, int loopCount);
    // Into a file the caller commits; finish() then only ends the stream.
    GifAnimationWriter(AtomicFile& file, QSize canvas, int loopCount);
    ~GifAnimationWriter();
    GifAnimationWriter(const GifAnimationWriter&) = delete;
    GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

    // The frame's image (reduced to at most 256 colours of its own, alpha < 128 transparent),
    // position, delay and disposal; a frame without pixels is left out.
    void add(const GifFrame& frame);
    // The next picture of the whole screen: only what changed since the picture before is
    // written (GifCodec.h, AnimationWriter::addScreen), and a viewer shows each picture exactly as
    // reduced to its own 256 colours.
    void addScreen(const QImage& picture, int delayCs, int disposal);
    void finish();
    int frameCount() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// The thumbnail embedded in the file's EXIF data (IFD1, a small JPEG), decoded; throws when the
// file carries none. Reads only the file's header, so it is the fast path for photo thumbnails.
DecodedImage decodeExifThumbnail(const QString& path);

} // namespace pellucor
