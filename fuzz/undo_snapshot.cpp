// Fuzz target: undo snapshots restored into an editor showing a small photo, re-rendered and
// painted as the window would.
#include "editor/EditorEngine.h"
#include "editor/TemplateStream.h"
#include "editor/Undo.h"

#include "GuiApplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#ifdef PELLUCOR_FUZZ_TIME_BOX
namespace {

// A fixed crop size within the pixel cap is a photo the user asked for, and a photo of hundreds
// of millions of pixels takes as long as it takes. A fuzz run that is to find faults in minutes
// skips those; ctest's replay of the corpus still runs them.
constexpr qint64 kLargestFixedCrop = 4096 * 4096;

qint64 fixedCropPixels(const QByteArray& bytes) {
    try {
        pellucor::TemplateReader in(bytes);
        in.flag();
        in.int32();
        if (in.flag()) {
            in.int32();
            in.text();
            in.text();
        }
        in.flag();
        in.float64();
        in.flag();
        in.flag();
        for (int i = 0; i < 4; ++i)
            in.float64();
        const bool fixed = in.flag();
        const qint64 w = in.int32(), h = in.int32();
        return fixed ? std::abs(w * h) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureGuiApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef PELLUCOR_FUZZ_TIME_BOX
    if (fixedCropPixels(bytes) > kLargestFixedCrop) return 0;
#endif
    pellucor::EditorEngine editor(nullptr);
    editor.view().ClientSize = QSize(64, 48);
    QImage photo(64, 48, QImage::Format_ARGB32);
    photo.fill(0xFF336699u);
    editor.showpic(photo);
    pellucor::Undo undo(editor);
    undo.MemoryLoad(bytes);
    (void)editor.view().renderOutput();
    return 0;
}
