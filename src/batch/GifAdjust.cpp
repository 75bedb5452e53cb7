#include "batch/GifAdjust.h"

#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/GifCodec.h"

#include "platform/Error.h"
#include "platform/SinkDevice.h"
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace pellucor {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// Shows the bar as it was when the animation is done, however it ends.
class ProgressScope {
public:
    explicit ProgressScope(const GifAdjustProgress& p) : m_p(p) {}
    ~ProgressScope() {
        if (m_p.show) m_p.show(m_p.value, m_p.maximum);
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    const GifAdjustProgress& m_p;
};

void fillRect(QImage& canvas, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), colour);
    }
}

void putBack(QImage& canvas, const QRect& area, const QImage& saved) {
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(canvas.scanLine(area.top() + y) + size_t(area.left()) * 4, saved.constScanLine(y),
                    size_t(area.width()) * 4);
}

// The frame's opaque pixels over the canvas; its transparent ones leave the canvas alone.
void drawFrame(QImage& canvas, const GifFrame& frame, const QRect& area) {
    const QImage& image = frame.image;
    const int dx = area.left() - frame.position.x(), dy = area.top() - frame.position.y();
    for (int y = 0; y < area.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(dy + y)) + dx;
        auto* dst = reinterpret_cast<QRgb*>(canvas.scanLine(area.top() + y)) + area.left();
        for (int x = 0, xEnd = area.width(); x < xEnd; ++x)
            if (qAlpha(src[x]) != 0) dst[x] = src[x] | 0xFF000000u;
    }
}

bool hasPixels(const GifFrame& frame) {
    return !frame.image.isNull() && frame.image.width() > 0 && frame.image.height() > 0;
}

// ---------------------------------------------------------------- frames kept as they are

// The pixels the design's marks touch on the screen: where a rendering of a plain picture differs
// from it, tried over black, white and a pattern of many colours (a blend mode may leave one of
// them as it is). Empty when the rendering changes the picture's size (a resize rule).
std::optional<std::vector<uint8_t>> markMask(EditorEngine& editor, QSize screen, QRect& bounds) {
    std::vector<uint8_t> mask(size_t(screen.width()) * size_t(screen.height()), 0);
    QImage plain(screen, QImage::Format_ARGB32);
    if (plain.isNull()) return std::nullopt;
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0) plain.fill(0xFF000000u);
        if (pass == 1) plain.fill(kWhite);
        if (pass == 2)
            for (int y = 0; y < screen.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(plain.scanLine(y));
                for (int x = 0; x < screen.width(); ++x)
                    row[x] = 0xFF000000u | (quint32(x * 2654435761u + y * 40503u) & 0xFFFFFFu);
            }
        if (!editor.showpic(plain) || !editor.SavePicRead(QString(), QString(), false, false))
            return std::nullopt;
        const QImage& out = editor.outputPicture();
        if (out.size() != screen) return std::nullopt;
        for (int y = 0; y < screen.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(out.constScanLine(y));
            uint8_t* m = mask.data() + size_t(y) * size_t(screen.width());
            for (int x = 0; x < screen.width(); ++x)
                if ((a[x] | 0xFF000000u) != (b[x] | 0xFF000000u)) m[x] = 1;
        }
    }
    bounds = QRect();
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (mask[size_t(y) * size_t(screen.width()) + size_t(x)]) bounds |= QRect(x, y, 1, 1);
    return mask;
}

int distance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r * 3 + g * g * 4 + bl * bl * 2;
}

// Whether every frame can keep its own rectangle, colours and indexes: a frame cleared to the
// background afterwards (disposal 2) must hold all of the marks, or clearing the larger rectangle
// would clear what the source keeps.
bool keepsFrames(const GifAnimation& source, QRect marks) {
    for (const GifFrame& frame : source.frames) {
        if (!hasPixels(frame)) continue;
        const QRect area(frame.position, frame.image.size());
        if (frame.hasControl && frame.disposal == 2 && !marks.isEmpty() && !area.contains(marks))
            return false;
    }
    return true;
}

// Writes the animation with each source frame's own colour table, transparent index and indexes
// wherever the marks are not; the marks' pixels that the screen does not show already go into
// the frame (its table widened with the colours they need, as far as there is room, else their
// nearest). Only the frame's rectangle widened by those pixels is written.
void writeKeptFrames(EditorEngine& editor, const GifAnimation& source, AtomicFile& output, QSize screen,
                     const std::vector<uint8_t>& marks, const GifAdjustProgress& progress) {
    const QString& outputPath = output.targetPath();
    SinkDevice device(output);
    std::optional<codec::gif::AnimationWriter> writer;
    auto written = [&](auto&& step) {
        try {
            step();
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1: %2").arg(outputPath, device.failure.isEmpty() ? e.message()
                                                                                          : device.failure));
        }
        if (!device.failure.isEmpty()) throw Error(QStringLiteral("%1: %2").arg(outputPath, device.failure));
    };
    written([&] { writer.emplace(&device, screen, 0); }); // loops forever
    const int w = screen.width();
    auto marked = [&](int x, int y) { return marks[size_t(y) * size_t(w) + size_t(x)] != 0; };

    QImage canvas(screen, QImage::Format_ARGB32); // as gif_adjust renders it: over white
    QImage shown(screen, QImage::Format_ARGB32);  // what a viewer of the output shows
    if (canvas.isNull() || shown.isNull())
        throw Error(QStringLiteral("%1: not enough memory for the animation").arg(outputPath));
    canvas.fill(kWhite);
    shown.fill(0);
    QRect previousArea, previousOut;
    int previousDisposal = 0, previousOutDisposal = 0;
    QImage underPrevious, shownUnderPrevious;

    const int count = int(source.frames.size());
    for (int k = 0; k < count; ++k) {
        if (progress.show) progress.show(k + 1, count);
        if (progress.processEvents) progress.processEvents();
        const GifFrame& frame = source.frames[size_t(k)];
        if (!hasPixels(frame)) continue;
        if (previousDisposal == 2)
            fillRect(canvas, previousArea, kWhite);
        else if (previousDisposal == 3)
            putBack(canvas, previousArea, underPrevious);
        if (previousOutDisposal == 2)
            fillRect(shown, previousOut, 0);
        else if (previousOutDisposal == 3)
            putBack(shown, previousOut, shownUnderPrevious);
        const QRect area = QRect(frame.position, frame.image.size()) & canvas.rect();
        const int disposal = frame.hasControl ? frame.disposal : 0;
        if (disposal == 3) underPrevious = canvas.copy(area);
        if (!area.isEmpty()) drawFrame(canvas, frame, area);
        previousArea = area;
        previousDisposal = area.isEmpty() ? 0 : disposal;
        if (area.isEmpty()) continue;

        if (!editor.showpic(canvas) || !editor.SavePicRead(QString(), QString(), false, false))
            throw Error(QStringLiteral("%1: frame %2 of the animation cannot be rendered")
                            .arg(outputPath)
                            .arg(k + 1));
        const QImage& out = editor.outputPicture();
        if (out.size() != screen)
            throw Error(
                QStringLiteral("%1: frame %2 of the animation changed its size").arg(outputPath).arg(k + 1));

        // What the source frame draws, as a viewer shows it after the frame: its own pixels over
        // what was there.
        auto sourceShows = [&](int x, int y) {
            if (area.contains(x, y)) {
                const QRgb p = reinterpret_cast<const QRgb*>(
                    frame.image.constScanLine(y - frame.position.y()))[x - frame.position.x()];
                if (qAlpha(p) != 0) return p | 0xFF000000u;
            }
            return reinterpret_cast<const QRgb*>(shown.constScanLine(y))[x];
        };
        // The marks' pixels the output must draw: those the screen will not show as rendered.
        QRect rect = area;
        std::map<QRgb, int> needed; // colour -> pixels
        for (int y = 0; y < screen.height(); ++y) {
            const auto* o = reinterpret_cast<const QRgb*>(out.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (!marked(x, y)) continue;
                const QRgb want = o[x] | 0xFF000000u;
                if (sourceShows(x, y) == want && qAlpha(sourceShows(x, y)) == 255) continue;
                rect |= QRect(x, y, 1, 1);
                ++needed[want];
            }
        }

        // The frame's table, with room for a transparent index and the marks' colours: appended
        // while the table is short of 256, then in entries no pixel of the frame uses.
        codec::IndexedImage image;
        image.width = rect.width();
        image.height = rect.height();
        image.palette = frame.palette;
        int transparent = frame.transparentIndex;
        if (transparent >= 0)
            while (image.palette.size() <= transparent)
                image.palette.append(0xFF000000u);
        std::map<QRgb, int> index; // opaque colour -> first entry
        for (int i = 0; i < image.palette.size(); ++i)
            if (i != transparent) index.emplace(image.palette[i] | 0xFF000000u, i);
        std::vector<bool> used(size_t(image.palette.size()), false);
        if (transparent >= 0) used[size_t(transparent)] = true;
        for (int y = 0; y < frame.image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.image.constScanLine(y));
            for (int x = 0; x < frame.image.width(); ++x)
                if (qAlpha(row[x]) != 0) {
                    const auto found = index.find(row[x] | 0xFF000000u);
                    if (found != index.end()) used[size_t(found->second)] = true;
                }
        }
        std::vector<int> spare;
        for (int i = 0; i < image.palette.size(); ++i)
            if (!used[size_t(i)]) spare.push_back(i);
        auto takeEntry = [&](QRgb colour) {
            int slot = -1;
            if (image.palette.size() < 256) {
                slot = int(image.palette.size());
                image.palette.append(colour);
            } else if (!spare.empty()) {
                slot = spare.back();
                spare.pop_back();
                const auto old = index.find(image.palette[slot] | 0xFF000000u);
                if (old != index.end() && old->second == slot) index.erase(old);
                image.palette[slot] = colour;
            }
            return slot;
        };
        if (transparent < 0) transparent = takeEntry(0xFF000000u);
        std::vector<std::pair<int, QRgb>> missing;
        for (const auto& [colour, pixels] : needed)
            if (!index.count(colour)) missing.emplace_back(-pixels, colour);
        std::sort(missing.begin(), missing.end());
        for (const auto& [pixels, colour] : missing) {
            const int slot = takeEntry(colour);
            if (slot < 0) break;
            index[colour] = slot;
        }
        std::map<QRgb, int> nearest;
        auto entryFor = [&](QRgb colour) {
            colour |= 0xFF000000u;
            const auto found = index.find(colour);
            if (found != index.end()) return found->second;
            const auto cached = nearest.find(colour);
            if (cached != nearest.end()) return cached->second;
            int best = 0, bestDistance = INT_MAX;
            for (int i = 0; i < image.palette.size(); ++i) {
                if (i == transparent) continue;
                const int d = distance(image.palette[i], colour);
                if (d < bestDistance) bestDistance = d, best = i;
            }
            nearest.emplace(colour, best);
            return best;
        };
        image.transparentIndex = transparent;
        // A pixel the screen shows as it should: the transparent index, or its colour when the
        // table has no room left for one.
        auto keep = [&](int x, int y) {
            if (transparent >= 0) return uint8_t(transparent);
            return uint8_t(entryFor(reinterpret_cast<const QRgb*>(shown.constScanLine(y))[x]));
        };

        image.indices.resize(size_t(image.width) * size_t(image.height));
        for (int y = 0; y < image.height; ++y) {
            const int sy = rect.top() + y;
            const auto* o = reinterpret_cast<const QRgb*>(out.constScanLine(sy));
            uint8_t* dst = image.indices.data() + size_t(y) * size_t(image.width);
            for (int x = 0; x < image.width; ++x) {
                const int sx = rect.left() + x;
                const bool inArea = area.contains(sx, sy);
                const QRgb src = inArea ? reinterpret_cast<const QRgb*>(frame.image.constScanLine(
                                              sy - frame.position.y()))[sx - frame.position.x()]
                                        : 0u;
                const bool drawn = qAlpha(src) != 0; // the source frame draws this pixel
                if (marked(sx, sy)) {
                    const QRgb want = o[sx] | 0xFF000000u;
                    if (sourceShows(sx, sy) != want)
                        dst[x] = uint8_t(entryFor(want));
                    else if (drawn)
                        dst[x] = uint8_t(entryFor(src)); // the source's own colour is the one wanted
                    else
                        dst[x] = keep(sx, sy);
                } else if (drawn) {
                    dst[x] = uint8_t(entryFor(src)); // the source's entry of that colour
                } else {
                    // Transparent in the source, or beside the source's rectangle: left as shown.
                    dst[x] = keep(sx, sy);
                }
            }
        }
        const int outDisposal = disposal;
        if (outDisposal == 3) shownUnderPrevious = shown.copy(rect);
        written([&] {
            writer->addIndexed(image, rect.topLeft(), frame.hasControl ? frame.delayCs : 1, outDisposal);
        });
        // The viewer's screen after the frame.
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(rect.top() + y)) + rect.left();
            const uint8_t* idx = image.indices.data() + size_t(y) * size_t(image.width);
            for (int x = 0; x < image.width; ++x)
                if (idx[x] != transparent) row[x] = image.palette[idx[x]] | 0xFF000000u;
        }
        previousOut = rect;
        previousOutDisposal = outDisposal;
    }
    written([&] { writer->finish(); }); // the caller puts the file in place
}

} // namespace

void gif_adjust(EditorEngine& editor, const GifAnimation& source, const QString& outputPath,
                const GifAdjustProgress& progress) {
    std::optional<AtomicFile> file;
    try {
        file.emplace(outputPath);
    } catch (const Error& e) {
        // The bar is left as it was, as after any other failure of the animation.
        if (progress.show) progress.show(progress.value, progress.maximum);
        throw Error(QStringLiteral("%1: %2").arg(outputPath, e.message()));
    }
    gif_adjust(editor, source, *file, progress);
    try {
        file->commit();
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(outputPath, e.message()));
    }
}

void gif_adjust(EditorEngine& editor, const GifAnimation& source, AtomicFile& output,
                const GifAdjustProgress& progress) {
    const QString& outputPath = output.targetPath();
    QSize screen = source.canvas;
    qint64 frames = 0;
    for (const GifFrame& frame : source.frames) {
        if (!hasPixels(frame)) continue;
        if (frames++ == 0)
            screen = screen.expandedTo(
                QSize(frame.position.x() + frame.image.width(), frame.position.y() + frame.image.height()));
    }
    if (frames == 0 || screen.isEmpty())
        throw Error(QStringLiteral("%1: the animation holds no frame to write").arg(outputPath));
    if (qint64(screen.width()) * screen.height() * frames > kMaxPixels)
        throw Error(QStringLiteral("%1: the animation is too large to render (%2 frames of %3 x %4 pixels)")
                        .arg(outputPath)
                        .arg(frames)
                        .arg(screen.width())
                        .arg(screen.height()));

    const ProgressScope restore(progress);
    // Frames the design leaves alone outside its marks keep their colours and indexes there.
    QRect marksBounds;
    if (const auto marks = markMask(editor, screen, marksBounds);
        marks && screen == source.canvas && keepsFrames(source, marksBounds)) {
        writeKeptFrames(editor, source, output, screen, *marks, progress);
        return;
    }
    QImage canvas(screen, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw Error(QStringLiteral("%1: not enough memory for the animation").arg(outputPath));
    canvas.fill(kWhite);
    std::optional<GifAnimationWriter> writer;
    QRect previousArea;
    int previousDisposal = 0;
    QImage underPrevious; // what disposal 3 puts back

    const int count = int(source.frames.size());
    for (int k = 0; k < count; ++k) {
        if (progress.show) progress.show(k + 1, count);
        if (progress.processEvents) progress.processEvents();
        const GifFrame& frame = source.frames[size_t(k)];
        if (!hasPixels(frame)) continue;
        if (previousDisposal == 2)
            fillRect(canvas, previousArea, kWhite);
        else if (previousDisposal == 3)
            putBack(canvas, previousArea, underPrevious);
        const QRect area = QRect(frame.position, frame.image.size()) & canvas.rect();
        const int disposal = frame.hasControl ? frame.disposal : 0;
        if (disposal == 3) underPrevious = canvas.copy(area);
        if (!area.isEmpty()) drawFrame(canvas, frame, area);
        previousArea = area;
        previousDisposal = area.isEmpty() ? 0 : disposal;

        if (!editor.showpic(canvas) || !editor.SavePicRead(QString(), QString(), false, false))
            throw Error(QStringLiteral("%1: frame %2 of the animation cannot be rendered")
                            .arg(outputPath)
                            .arg(k + 1));
        const QImage& out = editor.outputPicture();
        if (!writer) writer.emplace(output, out.size(), 0); // loop forever
        // Only what changed since the frame before goes into the file.
        writer->addScreen(out, frame.hasControl ? frame.delayCs : 1, disposal);
    }
    writer->finish();
}

} // namespace pellucor
