#include "batch/GifAdjust.h"

#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

#include <cstring>
#include <optional>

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

} // namespace

void gif_adjust(EditorEngine& editor, const GifAnimation& source, const QString& outputPath,
                const GifAdjustProgress& progress) {
    std::optional<AtomicFile> file;
    try {
        file.emplace(outputPath);
    } catch (const Error& e) {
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
