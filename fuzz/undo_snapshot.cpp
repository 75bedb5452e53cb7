// Fuzz target: undo snapshots restored into an editor showing a small photo, re-rendered and
// painted as the window would.
#include "editor/EditorEngine.h"
#include "editor/Undo.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text layers need the font database; the replay driver already has an application.
    static int argc = 1;
    static char name[] = "fuzz_undo_snapshot";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv);
    }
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
