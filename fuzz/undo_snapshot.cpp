// Fuzz target: undo snapshots restored into an editor showing a small photo, re-rendered and
// painted as the window would.
#include "editor/EditorEngine.h"
#include "editor/Undo.h"

#include "GuiApplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureGuiApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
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
