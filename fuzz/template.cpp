// Fuzz target: template files, read and then re-laid on a small photo as a load would do.
#include "editor/TemplateFile.h"
#include "layers/PhotoView.h"

#include "GuiApplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureGuiApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pellucor::PhotoView view;
    QImage photo(64, 48, QImage::Format_ARGB32);
    photo.fill(0xFF336699u);
    view.setPhoto(photo);
    pellucor::LayerBinding binding;
    binding.view = &view;
    try {
        pellucor::TemplateContent content = pellucor::readTemplate(bytes, binding);
        if (content.frame) content.frame->ReSize();
        for (auto& layer : content.layers)
            layer->ReSize();
        (void)view.renderOutput();
    } catch (const pellucor::TemplateReadError&) {
    }
    return 0;
}
