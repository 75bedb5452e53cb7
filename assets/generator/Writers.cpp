/*
 * Encodes pictures as PNG, JPEG, TGA and GIF and writes raw bytes, creating the target folder
 * first. Each picture writer converts its input to a known pixel layout, encodes it and throws
 * through fail when a step it checks goes wrong. After success it hands the result to the
 * recording list: PNG and TGA pass on the converted picture, while JPEG and GIF are read back from
 * disk. That list is shared between threads behind g_mutex. Recording has to be switched on before
 * the writers run, and writtenFiles returns what has been collected up to its call.
 */
#include "Writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace assetgen {

namespace {

std::mutex g_mutex;
std::vector<Written> g_written;
// Atomic because writers on several threads test it without holding g_mutex; the mutex covers
// g_written only.
std::atomic<bool> g_recording{false};

void record(const QString& path, const QImage& img) {
    if (!g_recording) return;
    std::lock_guard lock(g_mutex);
    // QImage shares its pixels, so the list entry costs no pixel copy but keeps the picture's
    // memory alive until the program ends.
    g_written.push_back({path, img});
}

// Reading a file back costs time; only the contact sheets need it.
void recordFile(const QString& path) {
    // The flag is tested here as well as in record because the argument QImage(path) would be
    // decoded before record could return.
    if (g_recording) record(path, QImage(path));
}

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

} // namespace

void makeDir(const QString& path) {
    // mkpath also succeeds when the folder already exists, so writers can call this for every
    // file.
    if (!QDir().mkpath(path)) fail("cannot create folder " + path);
}

void writeBytes(const QByteArray& bytes, const QString& path) {
    makeDir(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure, just like a file that cannot be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write " + path);
}

namespace {

// libpng reports errors by longjmp; this keeps the C++ objects out of the function that calls setjmp.
bool writePngRows(FILE* file, const QImage& rgba, bool alpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // When info is null the test ends before setjmp. Otherwise a libpng error in any later call
    // lands here with a non-zero value. Neither pointer is assigned between setjmp and such an
    // error, so both are still valid for the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One filter instead of the adaptive choice among five, and zlib level 5: within a few per
    // cent of the default size in about half the time.
    png_set_filter(png, 0, PNG_FILTER_PAETH);
    png_set_compression_level(png, 5);
    png_write_info(png, info);
    // Without alpha the rows still hold four bytes per pixel (RGBX) while the header promises
    // three; the filler setting makes libpng drop the fourth byte of each pixel.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void writePng(const QImage& img, const QString& path) {
    makeDir(QFileInfo(path).absolutePath());
    const bool alpha = img.hasAlphaChannel();
    // Both formats store bytes in R, G, B, fourth-byte order on any machine, which is the order
    // libpng expects in a row.
    const QImage rgba = img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) fail("cannot write " + path);
    const bool ok = writePngRows(file, rgba, alpha);
    // fclose comes first in the condition so that the file is closed even when encoding failed,
    // and so that an error while flushing the last bytes is reported too.
    if (std::fclose(file) != 0 || !ok) fail("cannot write " + path);
    record(path, rgba);
}

void writeJpeg(const QImage& img, const QString& path, int quality) {
    makeDir(QFileInfo(path).absolutePath());
    QImage flat(img.size(), QImage::Format_RGB32);
    // RGB32 has no alpha, so the ground must be filled before drawing; the memory of a new QImage
    // is uninitialised.
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before flat is converted and written.
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }
    QImageWriter w(path, "jpeg");
    w.setQuality(quality);
    w.setOptimizedWrite(true);
    if (!w.write(flat.convertToFormat(QImage::Format_RGB888)))
        fail("cannot write " + path + ": " + w.errorString());
    recordFile(path);
}

void writeTga(const QImage& img, const QString& path, bool rle) {
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    // The header stores width and height in 16 bits each, so 65535 is the largest side it can
    // express.
    if (w > 65535 || h > 65535) fail("picture too large for TGA: " + path);
    QByteArray out;
    // Header (Truevision TGA 2.0): true colour, 32 bits, 8 alpha bits, origin top-left.
    const char header[18] = {0,
                             0,
                             char(rle ? 10 : 2),
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             char(w & 0xff),
                             char(w >> 8),
                             char(h & 0xff),
                             char(h >> 8),
                             32,
                             0x28};
    out.append(header, 18);
    // TGA stores a pixel as blue, green, red, alpha; picking the channels one by one keeps that
    // order independent of the machine's byte order.
    auto bgra = [](QRgb c) {
        return std::array<char, 4>{char(qBlue(c)), char(qGreen(c)), char(qRed(c)), char(qAlpha(c))};
    };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        if (!rle) {
            for (int x = 0; x < w; ++x)
                out.append(bgra(line[x]).data(), 4);
            continue;
        }
        // Run-length packets never cross a scan line (TGA 2.0 recommendation).
        int x = 0;
        // Each turn emits one packet and advances x by at least one pixel. For the row A B C C C,
        // the first turn writes a raw packet with header 1 and pixels A B, the second a run packet
        // with header 0x82 and the single pixel C.
        while (x < w) {
            int run = 1;
            while (x + run < w && run < 128 && line[x + run] == line[x])
                ++run;
            if (run >= 2) {
                // The top bit marks a run and the low seven bits hold its length minus one, which
                // is why both packet kinds stop at 128 pixels.
                out.append(char(0x80 | (run - 1)));
                out.append(bgra(line[x]).data(), 4);
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet ends just before two equal neighbours, leaving them to start a run
            // packet on the next turn. The x + raw + 1 < w test keeps the look-ahead inside the
            // row.
            while (x + raw < w && raw < 128 && !(x + raw + 1 < w && line[x + raw] == line[x + raw + 1]))
                ++raw;
            out.append(char(raw - 1));
            for (int i = 0; i < raw; ++i)
                out.append(bgra(line[x + i]).data(), 4);
            x += raw;
        }
    }
    // TGA 2.0 footer without extension or developer areas.
    out.append(QByteArray(8, '\0'));
    out.append("TRUEVISION-XFILE.", 17);
    out.append('\0');
    writeBytes(out, path);
    record(path, src);
}

namespace {

struct Box {
    std::vector<QRgb> px;
};

// Median cut: split the box with the widest channel range at its median until there are
// maxColours boxes; each colour is the mean of its box.
std::vector<QRgb> medianCut(std::vector<QRgb> pixels, int maxColours) {
    std::vector<Box> boxes;
    boxes.push_back({std::move(pixels)});
    // Returns the widest weighted channel spread of a box and stores that channel's index. Spreads
    // of 40 red, 35 green and 50 blue score 120, 140 and 100, so green wins although blue is
    // wider.
    auto range = [](const Box& b, int& channel) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (QRgb c : b.px) {
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        }
        // Green weighs most for the eye, blue least.
        const int r[3] = {(hi[0] - lo[0]) * 3, (hi[1] - lo[1]) * 4, (hi[2] - lo[2]) * 2};
        channel = int(std::max_element(r, r + 3) - r);
        return r[channel];
    };
    // Starting bestScore at 0 means a box of one repeated colour is never chosen. When no box has
    // any spread left, the loop stops early and the palette is smaller than maxColours.
    while (int(boxes.size()) < maxColours) {
        int best = -1, bestScore = 0, bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].px.size() < 2) continue;
            int channel = 0;
            const int score = range(boxes[i], channel);
            if (score > bestScore) {
                best = int(i);
                bestScore = score;
                bestChannel = channel;
            }
        }
        if (best < 0) break;
        auto& px = boxes[std::size_t(best)].px;
        auto key = [bestChannel](QRgb c) {
            return bestChannel == 0 ? qRed(c) : bestChannel == 1 ? qGreen(c) : qBlue(c);
        };
        // Ties in the chosen channel are broken by the whole pixel value, so the order, and with
        // it the palette, is the same on every run.
        std::sort(px.begin(), px.end(),
                  [&](QRgb a, QRgb b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
        // The chosen box has at least two pixels, so both halves are non-empty. The cut counts
        // pixels, not distinct colours, so equal pixels may end up on both sides.
        const std::size_t mid = px.size() / 2;
        // The upper half is copied out before resize discards it; push_back comes last because it
        // may reallocate boxes and leave px dangling.
        Box upper{std::vector<QRgb>(px.begin() + std::ptrdiff_t(mid), px.end())};
        px.resize(mid);
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> palette;
    for (const Box& b : boxes) {
        if (b.px.empty()) continue;
        std::uint64_t s[3] = {0, 0, 0};
        for (QRgb c : b.px) {
            s[0] += std::uint64_t(qRed(c));
            s[1] += std::uint64_t(qGreen(c));
            s[2] += std::uint64_t(qBlue(c));
        }
        const std::uint64_t n = b.px.size();
        // Adding n / 2 rounds the mean to the nearest integer: a sum of 11 over 4 pixels gives (11
        // + 2) / 4 = 3.
        palette.push_back(qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n)));
    }
    return palette;
}

// Linear search with the same 3:4:2 channel weights as the median cut, applied to squared
// differences. The largest possible distance is 9 * 255 * 255 = 585225, well below the starting
// value. On a tie the lower index wins, and an empty palette would yield 0, so the caller must
// supply at least one colour.
int nearest(const std::vector<QRgb>& palette, int r, int g, int b) {
    int best = 0;
    int bestD = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace

void writeGif(const QImage& img, const QString& path, bool transparent, bool dither) {
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    auto opaque = [&](QRgb c) { return !transparent || qAlpha(c) >= 128; };

    std::vector<QRgb> pixels;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (opaque(line[x])) pixels.push_back(line[x] | 0xff000000u);
    }
    // One of the 256 indices is kept free for transparency when it is needed.
    const int maxColours = transparent ? 255 : 256;
    // A picture with few enough distinct colours uses them directly, so its opaque pixels keep
    // their exact colours. The full pixel list, duplicates included, goes to medianCut so that
    // frequent colours weigh more.
    std::vector<QRgb> unique = pixels;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    std::vector<QRgb> palette =
        int(unique.size()) <= maxColours ? unique : medianCut(std::move(pixels), maxColours);
    // Reached when no pixel is opaque or the picture is empty; the palette then still has one
    // entry for nearest and the colour map.
    if (palette.empty()) palette.push_back(qRgb(0, 0, 0));
    const int transparentIndex = transparent ? int(palette.size()) : -1;

    // Index the picture, diffusing the error (Floyd-Steinberg) when asked.
    std::vector<GifPixelType> indices(std::size_t(w) * std::size_t(h));
    // Two rows of diffused error, swapped by the parity of y. Each has a spare cell at both ends,
    // so pixel x lives in cell x + 1 and the edge pixels can spread sideways without bounds
    // checks.
    std::vector<float> err(std::size_t(w + 2) * 2 * 3, 0.f);
    std::unordered_map<QRgb, int> cache;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* cur = err.data() + std::size_t((y % 2) * (w + 2) * 3);
        float* nxt = err.data() + std::size_t(((y + 1) % 2) * (w + 2) * 3);
        std::fill(nxt, nxt + (w + 2) * 3, 0.f);
        for (int x = 0; x < w; ++x) {
            GifPixelType& out = indices[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            // A transparent pixel drops the error that reached it and passes none on.
            if (!opaque(line[x])) {
                out = GifPixelType(transparentIndex);
                continue;
            }
            float v[3] = {float(qRed(line[x])), float(qGreen(line[x])), float(qBlue(line[x]))};
            if (dither)
                for (int c = 0; c < 3; ++c)
                    v[c] = std::clamp(v[c] + cur[(x + 1) * 3 + c], 0.f, 255.f);
            int i;
            if (dither) {
                i = nearest(palette, int(v[0] + 0.5f), int(v[1] + 0.5f), int(v[2] + 0.5f));
            } else {
                // Undithered results depend on the colour alone and can be cached; with dithering
                // the added error changes the colour sought from pixel to pixel.
                const auto hit = cache.find(line[x] | 0xff000000u);
                i = hit != cache.end() ? hit->second : nearest(palette, int(v[0]), int(v[1]), int(v[2]));
                cache.emplace(line[x] | 0xff000000u, i);
            }
            out = GifPixelType(i);
            if (!dither) continue;
            const QRgb p = palette[std::size_t(i)];
            const float e[3] = {v[0] - float(qRed(p)), v[1] - float(qGreen(p)), v[2] - float(qBlue(p))};
            // An error of 16 in a channel gives 7 to the right neighbour and 3, 5 and 1 to the
            // three pixels below, from left to right.
            for (int c = 0; c < 3; ++c) {
                cur[(x + 2) * 3 + c] += e[c] * 7 / 16;
                nxt[x * 3 + c] += e[c] * 3 / 16;
                nxt[(x + 1) * 3 + c] += e[c] * 5 / 16;
                nxt[(x + 2) * 3 + c] += e[c] * 1 / 16;
            }
        }
    }

    std::array<GifColorType, 256> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                      GifByteType(qBlue(palette[i]))};
    // GIF colour maps need a power of two: five colours plus the transparent index need six
    // entries, so the map gets eight. Unused entries stay black.
    int mapSize = 2;
    while (mapSize < int(palette.size()) + (transparent ? 1 : 0))
        mapSize *= 2;

    makeDir(QFileInfo(path).absolutePath());
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif) fail("cannot write " + path + ": " + GifErrorString(error));
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    bool ok = map != nullptr;
    // The transparency extension belongs to GIF89, so the version must be set before the screen
    // descriptor writes the file header.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // The graphics control block applies to the image that follows it, so it must come before
    // EGifPutImageDesc.
    if (ok && transparent) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * std::size_t(w), w) == GIF_OK;
    if (map) GifFreeMapObject(map);
    // Closing runs even after a failed step, because it also releases gif; the exception is thrown
    // only after that.
    const int closed = EGifCloseFile(gif, &error);
    if (!ok || closed != GIF_OK) fail("cannot write " + path);
    recordFile(path);
}

void setRecording(bool on) {
    g_recording = on;
}

std::vector<Written> writtenFiles() {
    std::lock_guard lock(g_mutex);
    std::vector<Written> all = g_written;
    // Threads finish in varying order; sorting by path makes the result repeatable.
    std::sort(all.begin(), all.end(), [](const Written& a, const Written& b) { return a.path < b.path; });
    return all;
}

} // namespace assetgen
