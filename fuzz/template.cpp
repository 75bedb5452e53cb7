// Fuzz target: template files, read and then re-laid on a small photo as a load would do.
#include "editor/TemplateFile.h"
#include "layers/PhotoView.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text layers need the font database; the replay driver already has an application.
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pellucor::PhotoView view;
    QImage photo(64, 48, QImage::Format_ARGB32);
    photo.fill(0xFF336699u);
    view.setPhoto(photo);
    pellucor::LayerBinding binding;
    binding.view = &view;
    try {
        pellucor::TemplateContent content = pellucor::readTemplate(bytes, binding);
        if (content.frame)
            content.frame->ReSize();
        for (auto& layer : content.layers)
            layer->ReSize();
        (void)view.renderOutput();
    } catch (const pellucor::TemplateReadError&) {
    }
    return 0;
}
