#include "platform/GifCodec.h"

#include "platform/ColorQuantizer.h"
#include "platform/GifFrameDelta.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <gif_lib.h>

namespace pellucor::codec::gif {

namespace {

// An animation of more frames than this is not a picture anyone means to watermark.
constexpr int kMaxFrames = 10000;

// ---------------------------------------------------------------- reading

struct Reader {
    const ByteView* in;
    size_t pos = 0;
    size_t remaining() const { return in->size - pos; }
};

int readBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(length, 0)), reader->remaining());
    std::memcpy(out, reader->in->data + reader->pos, n);
    reader->pos += n;
    return int(n);
}

struct DecoderCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using Decoder = std::unique_ptr<GifFileType, DecoderCloser>;

[[noreturn]] void gifFail(int code) {
    const char* text = GifErrorString(code);
    fail(QStringLiteral("GIF: %1").arg(QString::fromLatin1(text ? text : "unknown error")));
}

QVector<QRgb> paletteOf(const ColorMapObject* map) {
    QVector<QRgb> palette;
    if (!map || !map->Colors) return palette;
    const int count = std::clamp(map->ColorCount, 0, 256);
    palette.reserve(count);
    for (int i = 0; i < count; ++i)
        palette.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return palette;
}

enum class Mode { Probe, FirstFrame, AllFrames };

struct Walk {
    GifAnimation animation;
    int frameCount = 0;
    int bitsPerPixel = 8;
    bool firstFrameTransparent = false;
    QStringList notes; // what was wrong with the file and how it was read all the same
};

// False when the file ends inside the extension or its blocks make no sense.
bool readExtension(GifFileType* gif, Walk& walk, GraphicsControlBlock& pending, bool& havePending) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    bool first = true, looping = false;
    while (block) {
        if (code == GRAPHICS_EXT_FUNC_CODE && first) {
            if (DGifExtensionToGCB(block[0], block + 1, &pending) == GIF_OK) havePending = true;
        } else if (code == APPLICATION_EXT_FUNC_CODE) {
            if (first)
                looping = block[0] == 11 && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                             std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
            else if (looping && block[0] >= 3 && block[1] == 1)
                walk.animation.loopCount = block[2] | block[3] << 8;
        }
        first = false;
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// False when the file ends inside the frame's data.
bool skipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// Rows not read because the data ends early stay false in `read` (all true when the frame is
// whole); returns whether it is whole.
bool readIndices(GifFileType* gif, std::vector<GifPixelType>& indices, std::vector<bool>& read, int w, int h,
                 bool interlaced) {
    auto line = [&](int y) {
        if (DGifGetLine(gif, indices.data() + size_t(y) * size_t(w), w) == GIF_ERROR) return false;
        read[size_t(y)] = true;
        return true;
    };
    if (interlaced) {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < h; y += step[pass])
                if (!line(y)) return false;
    } else {
        for (int y = 0; y < h; ++y)
            if (!line(y)) return false;
    }
    return true;
}

// A frame whose data is cut short comes back with whole == false and its unread rows transparent.
GifFrame readFrame(GifFileType* gif, const Reader& reader, const Walk& walk, const GraphicsControlBlock& gcb,
                   bool hasControl, bool& whole) {
    const GifImageDesc& desc = gif->Image;
    const int w = desc.Width, h = desc.Height;
    checkPixels(w, h, reader.remaining(), ratio::kGif);
    std::vector<GifPixelType> indices(size_t(w) * size_t(h));
    std::vector<bool> read(size_t(h), false);
    whole = readIndices(gif, indices, read, w, h, desc.Interlace);

    GifFrame frame;
    frame.position = QPoint(desc.Left, desc.Top);
    frame.hasControl = hasControl;
    frame.delayCs = gcb.DelayTime;
    frame.disposal = std::clamp(gcb.DisposalMode, 0, 3);
    frame.transparentIndex =
        gcb.TransparentColor >= 0 && gcb.TransparentColor < 256 ? gcb.TransparentColor : -1;
    frame.palette = desc.ColorMap ? paletteOf(desc.ColorMap) : walk.animation.globalPalette;
    if (frame.palette.isEmpty())
        frame.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)}; // no colour table at all

    // Indices beyond the table are drawn black.
    QRgb lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = i < frame.palette.size() ? frame.palette[i] : qRgb(0, 0, 0);
    if (frame.transparentIndex >= 0) lut[frame.transparentIndex] = qRgba(0, 0, 0, 0);
    frame.image = allocateArgb(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.image.scanLine(y));
        if (!read[size_t(y)]) {
            std::fill(row, row + w, qRgba(0, 0, 0, 0));
            continue;
        }
        const GifPixelType* src = indices.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            row[x] = lut[src[x]];
    }
    return frame;
}

// A frame that reaches past the logical screen is cut to it, as browsers show it (a screen of
// zero size is sized to the frames later). Returns false when nothing of the frame is left.
bool clipToScreen(GifFrame& frame, QSize screen) {
    if (screen.isEmpty()) return true;
    const QRect area(frame.position, frame.image.size());
    const QRect kept = area & QRect(QPoint(0, 0), screen);
    if (kept.isEmpty()) return false;
    if (kept != area) {
        frame.image = frame.image.copy(kept.translated(-area.topLeft()));
        if (frame.image.isNull()) fail(QStringLiteral("not enough memory for a GIF frame"));
        frame.position = kept.topLeft();
    }
    return true;
}

// Reads as browsers do where the file breaks the rules: bytes that start no block are skipped, a
// file that ends without its trailer (or inside an extension) ends the animation after its last
// whole frame, a later frame cut short is dropped, and walk.notes says what happened. A file
// without one whole picture is refused.
Walk walk(const ByteView& in, Mode mode) {
    Reader reader{&in};
    int error = 0;
    Decoder gif(DGifOpen(&reader, readBytes, &error));
    if (!gif) gifFail(error);
    Walk walk;
    GifAnimation& animation = walk.animation;
    animation.canvas = QSize(gif->SWidth, gif->SHeight);
    if (qint64(gif->SWidth) * gif->SHeight > kMaxPixels)
        fail(QStringLiteral("the GIF screen is too large (%1 x %2 pixels)")
                 .arg(gif->SWidth)
                 .arg(gif->SHeight));
    animation.globalPalette = paletteOf(gif->SColorMap);
    animation.backgroundIndex = gif->SBackGroundColor;
    if (gif->SColorMap) walk.bitsPerPixel = gif->SColorMap->BitsPerPixel;

    const GraphicsControlBlock none{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GraphicsControlBlock pending = none;
    bool havePending = false;
    qint64 totalPixels = 0;
    qint64 strayBytes = 0;
    int firstError = 0;
    // Ends the walk at a break in the file; with no frame read yet there is nothing to show.
    auto broken = [&](const QString& what) {
        if (walk.frameCount == 0) gifFail(gif->Error);
        walk.notes.append(what);
    };
    for (bool done = false; !done;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            if (gif->Error == D_GIF_ERR_WRONG_RECORD) {
                // giflib took the byte: the next one is tried.
                if (strayBytes++ == 0) firstError = gif->Error;
                continue;
            }
            if (walk.frameCount == 0) gifFail(strayBytes > 0 ? firstError : gif->Error);
            walk.notes.append(
                QStringLiteral("the GIF ends without its trailer; the animation ends after frame %1")
                    .arg(walk.frameCount));
            break;
        }
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            if (!readExtension(gif.get(), walk, pending, havePending)) {
                broken(QStringLiteral("the GIF ends inside a block after frame %1; the animation ends there")
                           .arg(walk.frameCount));
                done = true;
            }
            break;
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
                broken(QStringLiteral("the GIF ends inside the header of frame %1; the animation ends after "
                                      "frame %2")
                           .arg(walk.frameCount + 1)
                           .arg(walk.frameCount));
                done = true;
                break;
            }
            if (++walk.frameCount > kMaxFrames)
                fail(QStringLiteral("the GIF has more than %1 frames").arg(kMaxFrames));
            const GraphicsControlBlock gcb = havePending ? pending : none;
            const bool hasControl = havePending;
            pending = none;
            havePending = false;
            if (walk.frameCount == 1) {
                walk.firstFrameTransparent = gcb.TransparentColor >= 0;
                if (gif->Image.ColorMap) walk.bitsPerPixel = gif->Image.ColorMap->BitsPerPixel;
            }
            const qint64 pixels = qint64(gif->Image.Width) * gif->Image.Height;
            if (mode == Mode::Probe || pixels == 0) {
                // Frames without area are left out.
                if (!skipImageData(gif.get())) {
                    // As decoding does: a later frame cut short is dropped, a first one refused.
                    if (walk.frameCount == 1) fail(QStringLiteral("the GIF's picture is cut short"));
                    --walk.frameCount;
                    done = true;
                }
                break;
            }
            totalPixels += pixels;
            if (totalPixels > kMaxPixels) fail(QStringLiteral("the GIF animation is too large"));
            bool whole = true;
            GifFrame frame = readFrame(gif.get(), reader, walk, gcb, hasControl, whole);
            if (!whole) {
                done = true;
                if (walk.frameCount > 1) {
                    --walk.frameCount;
                    walk.notes.append(QStringLiteral("frame %1 of the GIF is cut short; the animation ends "
                                                     "after frame %2")
                                          .arg(walk.frameCount + 1)
                                          .arg(walk.frameCount));
                    break;
                }
                // Without one whole picture there is nothing to show.
                fail(QStringLiteral("the GIF's picture is cut short"));
            }
            if (clipToScreen(frame, animation.canvas)) animation.frames.push_back(std::move(frame));
            if (mode == Mode::FirstFrame && !animation.frames.empty()) {
                done = true;
                // Nothing follows the first picture: the trailer is missing.
                if (whole && reader.remaining() == 0)
                    walk.notes.append(QStringLiteral("the GIF ends without its trailer"));
            }
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            fail(QStringLiteral("GIF: unknown block"));
        }
    }
    if (strayBytes > 0)
        walk.notes.append(
            QStringLiteral("%1 bytes of the GIF that start no block were skipped").arg(strayBytes));
    if (walk.frameCount == 0 || (mode != Mode::Probe && animation.frames.empty()))
        fail(QStringLiteral("the GIF holds no picture"));
    // A zero logical screen is taken to be the extent of the frames.
    if (animation.canvas.isEmpty()) {
        QRect extent;
        for (const GifFrame& f : animation.frames)
            extent |= QRect(f.position, f.image.size());
        animation.canvas = QSize(extent.right() + 1, extent.bottom() + 1);
    }
    return walk;
}

// ---------------------------------------------------------------- writing

struct EncoderCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
using Encoder = std::unique_ptr<GifFileType, EncoderCloser>;

// A short count makes giflib report a failed write.
int writeBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<QIODevice*>(gif->UserData);
    return int(out->write(reinterpret_cast<const char*>(data), length));
}

struct MapCloser {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::unique_ptr<ColorMapObject, MapCloser> makeMap(const QVector<QRgb>& palette) {
    int size = 2;
    while (size < palette.size())
        size *= 2;
    std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
    for (int i = 0; i < palette.size(); ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                          GifByteType(qBlue(palette[i]))};
    std::unique_ptr<ColorMapObject, MapCloser> map(GifMakeMapObject(size, colours.data()));
    if (!map) fail(QStringLiteral("not enough memory for a GIF colour table"));
    return map;
}

struct OutFrame {
    IndexedImage indexed;
    QPoint position;
    int delayCs = 0;
    int disposal = 0;
};

void checkScreen(QSize canvas) {
    if (canvas.width() <= 0 || canvas.height() <= 0 || canvas.width() > 65535 || canvas.height() > 65535)
        fail(QStringLiteral("GIF cannot hold a picture of %1 x %2 pixels")
                 .arg(canvas.width())
                 .arg(canvas.height()));
}

// One GIF being written: the screen and the looping extension at once, then frame after frame.
class Stream {
public:
    // globalPalette: the one colour table of a single picture; null when every frame has its own.
    Stream(QIODevice* out, QSize canvas, const QVector<QRgb>* globalPalette, int loopCount) {
        checkScreen(canvas);
        int error = 0;
        m_gif.reset(EGifOpen(out, writeBytes, &error));
        if (!m_gif) gifFail(error);
        EGifSetGifVersion(m_gif.get(), true);
        auto global = globalPalette ? makeMap(*globalPalette) : nullptr;
        if (EGifPutScreenDesc(m_gif.get(), canvas.width(), canvas.height(), 8, 0, global.get()) == GIF_ERROR)
            gifFail(m_gif->Error);
        if (loopCount >= 0) {
            const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
            const GifByteType loop[] = {1, GifByteType(loopCount & 0xFF),
                                        GifByteType((loopCount >> 8) & 0xFF)};
            if (EGifPutExtensionLeader(m_gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(m_gif.get(), sizeof app, app) == GIF_ERROR ||
                EGifPutExtensionBlock(m_gif.get(), sizeof loop, loop) == GIF_ERROR ||
                EGifPutExtensionTrailer(m_gif.get()) == GIF_ERROR)
                gifFail(m_gif->Error);
        }
    }

    // control: write a graphic control extension; localMap: the frame carries its own table.
    // giflib masks the indices in place, hence the frame is taken by reference.
    void put(OutFrame& frame, bool control, bool localMap) {
        IndexedImage& image = frame.indexed;
        if (frame.position.x() < 0 || frame.position.y() < 0 || frame.position.x() + image.width > 65535 ||
            frame.position.y() + image.height > 65535)
            fail(QStringLiteral("a GIF frame lies outside the screen"));
        if (control) {
            GraphicsControlBlock gcb{std::clamp(frame.disposal, 0, 3), false,
                                     std::clamp(frame.delayCs, 0, 65535), image.transparentIndex};
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&gcb, extension);
            if (EGifPutExtension(m_gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
                gifFail(m_gif->Error);
        }
        auto local = localMap ? makeMap(image.palette) : nullptr;
        if (EGifPutImageDesc(m_gif.get(), frame.position.x(), frame.position.y(), image.width, image.height,
                             false, local.get()) == GIF_ERROR)
            gifFail(m_gif->Error);
        for (int y = 0; y < image.height; ++y)
            if (EGifPutLine(m_gif.get(), image.indices.data() + size_t(y) * size_t(image.width),
                            image.width) == GIF_ERROR)
                gifFail(m_gif->Error);
    }

    void close() {
        int error = 0;
        if (EGifCloseFile(m_gif.release(), &error) == GIF_ERROR) gifFail(error);
    }

private:
    Encoder m_gif;
};

// Counts what giflib would write, to choose between two codings of a frame.
class CountingDevice : public QIODevice {
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        m_count += length;
        return length;
    }

private:
    qint64 m_count = 0;
};

// Bytes of one frame's image data with its own colour table (the rest of the stream is the same
// whichever coding is chosen).
qint64 codedSize(const IndexedImage& image) {
    CountingDevice device;
    {
        Stream stream(&device, QSize(image.width, image.height), nullptr, -1);
        OutFrame frame;
        frame.indexed = image;
        stream.put(frame, false, true);
        stream.close();
    }
    return device.count();
}

bool anyTransparent(const IndexedImage& image) {
    if (image.transparentIndex < 0) return false;
    return std::find(image.indices.begin(), image.indices.end(), uint8_t(image.transparentIndex)) !=
           image.indices.end();
}

QImage argbOf(const QImage& picture) {
    QImage image =
        picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    return image;
}

} // namespace

ImageInfo probe(const ByteView& in) {
    const Walk w = walk(in, Mode::Probe);
    ImageInfo info;
    info.format = ImageFormat::Gif;
    info.width = w.animation.canvas.width();
    info.height = w.animation.canvas.height();
    info.frameCount = w.frameCount;
    info.hasAlpha = w.firstFrameTransparent;
    info.bitsPerPixel = w.bitsPerPixel;
    if (info.width <= 0 || info.height <= 0) fail(QStringLiteral("the GIF screen has no width or height"));
    return info;
}

DecodedImage decode(const ByteView& in, QStringList* notes) {
    Walk w = walk(in, Mode::FirstFrame);
    if (notes) *notes = w.notes;
    GifFrame& frame = w.animation.frames.front();
    const QRect area(frame.position, frame.image.size());
    QSize canvas = w.animation.canvas.expandedTo(QSize(area.right() + 1, area.bottom() + 1));
    checkPixels(canvas.width(), canvas.height(), in.size, ratio::kGif);
    DecodedImage result;
    result.hasAlpha = frame.transparentIndex >= 0 || area != QRect(QPoint(0, 0), canvas);
    if (area == QRect(QPoint(0, 0), canvas)) {
        result.image = std::move(frame.image);
    } else {
        // The first frame on the logical screen; what it leaves uncovered is transparent.
        result.image = allocateArgb(canvas.width(), canvas.height());
        result.image.fill(0);
        for (int y = 0; y < frame.image.height(); ++y)
            std::memcpy(result.image.scanLine(area.top() + y) + size_t(area.left()) * 4,
                        frame.image.constScanLine(y), size_t(frame.image.width()) * 4);
    }
    result.params.format = ImageFormat::Gif;
    result.params.bitsPerPixel = w.bitsPerPixel;
    return result;
}

GifAnimation decodeFrames(const ByteView& in, QStringList* notes) {
    Walk w = walk(in, Mode::AllFrames);
    if (notes) *notes = w.notes;
    return std::move(w.animation);
}

QByteArray encode(const QImage& picture, bool alpha, const EncodeOptions& options) {
    QImage argb = argbOf(picture);
    if (options.transparentColourOn) {
        argb = clearColour(argb, options.transparentColour);
        alpha = true;
    }
    int colours = 256;
    if (options.bitsPerPixel == 1) {
        // Two colours are black and white, not the two means of a median cut.
        argb = reduceToBlackWhite(argb, false);
        colours = 2;
    } else if (options.bitsPerPixel == 4) {
        colours = 16;
    }
    OutFrame frame;
    // The transparent entry comes on top of the colours asked for.
    frame.indexed = quantize(argb, std::min(256, colours + (alpha ? 1 : 0)), alpha);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // One frame: its table is the global one; a control extension only when it has something to say.
    Stream stream(&buffer, picture.size(), &frame.indexed.palette, -1);
    stream.put(frame, frame.indexed.transparentIndex >= 0, false);
    stream.close();
    return out;
}

struct AnimationWriter::State {
    std::optional<Stream> stream;
    QSize canvas;
    QImage screen; // what a viewer shows after the last frame; null when not known
    int frames = 0;
};

AnimationWriter::AnimationWriter(QIODevice* out, QSize canvas, int loopCount) : d(std::make_unique<State>()) {
    d->stream.emplace(out, canvas, nullptr, loopCount);
    d->canvas = canvas;
}

AnimationWriter::~AnimationWriter() = default;

void AnimationWriter::add(const GifFrame& frame) {
    if (!d->stream) fail(QStringLiteral("the GIF is closed"));
    if (frame.image.isNull() || frame.image.width() <= 0 || frame.image.height() <= 0) return;
    OutFrame out;
    out.indexed = quantize(argbOf(frame.image), 256, true);
    out.position = frame.position;
    out.delayCs = frame.delayCs;
    out.disposal = frame.disposal;
    d->stream->put(out, true, true);
    d->screen = QImage(); // the frame's disposal decides what stays: the next one is written whole
    ++d->frames;
}

void AnimationWriter::addScreen(const QImage& picture, int delayCs, int disposal) {
    if (!d->stream) fail(QStringLiteral("the GIF is closed"));
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    OutFrame out;
    out.indexed = quantize(argbOf(picture), 256, true);
    out.delayCs = delayCs;
    // Opaque frames are never disposed of: the next frame draws only what changes over them.
    out.disposal = 1;
    if (picture.size() != d->canvas || anyTransparent(out.indexed)) {
        // A pixel turning transparent cannot be drawn over the one before: the frame goes whole
        // with the disposal asked for.
        out.disposal = disposal;
        d->stream->put(out, true, true);
        d->screen = QImage();
        ++d->frames;
        return;
    }
    if (d->screen.isNull()) {
        d->screen = allocateArgb(d->canvas.width(), d->canvas.height());
        d->screen.fill(0);
        showFrame(d->screen, out.indexed, QRect(QPoint(0, 0), d->canvas));
        d->stream->put(out, true, true);
        ++d->frames;
        return;
    }
    FrameDelta delta = frameDelta(d->screen, out.indexed);
    showFrame(d->screen, out.indexed, delta.area);
    out.position = delta.area.topLeft();
    // Holes pay off only where a fair share of the area stays; below a tenth, plain is kept without
    // coding both.
    const qint64 area = qint64(delta.area.width()) * delta.area.height();
    const bool holes = delta.holes.width > 0 && delta.unchanged * 10 >= area &&
                       codedSize(delta.holes) < codedSize(delta.plain);
    out.indexed = std::move(holes ? delta.holes : delta.plain);
    d->stream->put(out, true, true);
    ++d->frames;
}

void AnimationWriter::addIndexed(const IndexedImage& image, QPoint position, int delayCs, int disposal) {
    if (!d->stream) fail(QStringLiteral("the GIF is closed"));
    if (image.width <= 0 || image.height <= 0 ||
        image.indices.size() != size_t(image.width) * size_t(image.height) || image.palette.isEmpty() ||
        image.palette.size() > 256)
        fail(QStringLiteral("a GIF frame without pixels or colours"));
    OutFrame out;
    out.indexed = image;
    out.position = position;
    out.delayCs = delayCs;
    out.disposal = disposal;
    d->stream->put(out, true, true);
    d->screen = QImage(); // the next screen picture is written whole
    ++d->frames;
}

void AnimationWriter::finish() {
    if (!d->stream) fail(QStringLiteral("the GIF is closed"));
    if (d->frames == 0) fail(QStringLiteral("an animation needs at least one frame"));
    d->stream->close();
    d->stream.reset();
}

int AnimationWriter::frameCount() const {
    return d->frames;
}

QByteArray encodeAnimation(const GifAnimation& animation) {
    // The screen covers every frame; it is written before the first one.
    QSize canvas = animation.canvas;
    for (const GifFrame& f : animation.frames)
        if (!f.image.isNull())
            canvas =
                canvas.expandedTo(QSize(f.position.x() + f.image.width(), f.position.y() + f.image.height()));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    AnimationWriter writer(&buffer, canvas, animation.loopCount);
    for (const GifFrame& f : animation.frames)
        writer.add(f);
    writer.finish();
    return out;
}

} // namespace pellucor::codec::gif
