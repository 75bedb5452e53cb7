#include "editor/TemplateLoad.h"

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "shell/Prompts.h"

#include <QFile>
#include <QRandomGenerator>

namespace pellucor {
namespace {

void endProgress(EditorEngine& editor) {
    editor.setProgress(0, false);
}

void replaceDesign(EditorEngine& editor, TemplateContent content) {
    Design& design = editor.design();
    design.layers = std::move(content.layers);
    design.frame = std::move(content.frame);
    // The frame lies under every watermark, whatever order the layers were made in.
    if (design.frame) editor.view().SendToBack(design.frame->Layer.get());
    design.effectId = content.effectId;
    if (content.effectId >= 0 && content.effectId < kEffectStrengthCount)
        design.effectStrengths[std::size_t(content.effectId)] = content.effectStrength;
    design.resize.active = content.resizeActive;
    if (content.resizeActive) {
        design.resize.unit = content.resizeRecord.unit;
        design.resize.newWidth = content.resizeRecord.newWidth;
        design.resize.newHeight = content.resizeRecord.newHeight;
        design.resize.constrainProportions = content.resizeRecord.constrainProportions;
    }
    if (content.renameActive)
        design.rename.load(content.renameRecord, editor.photoNames());
    else
        design.rename.reset();
}

} // namespace

bool loadTemplate(EditorEngine& editor, const QString& path) {
    Prompts* prompts = editor.prompts();
    if (!editor.isEmpty() && prompts &&
        !prompts->confirmOk(
            QStringLiteral("Please note:\nAfter the template is loaded, current setting will be  "
                           "cleared.\nAre you sure you want to keep loading?"),
            Prompts::Icon::Warning))
        return false;
    editor.setProgress(QRandomGenerator::global()->bounded(5, 85), true);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        endProgress(editor);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The new layers join the view while they are read: no repaint until the design is whole.
    editor.view().BeginUpdate();
    TemplateContent content;
    try {
        content = readTemplate(bytes, editor.layerBinding());
    } catch (const TemplateReadError& e) {
        editor.view().EndUpdate();
        endProgress(editor);
        if (e.fault == TemplateFault::NotTemplate && prompts)
            prompts->message(
                QStringLiteral("Failed to load template!\nThe is not a valid template file, please "
                               "choose a valid template (*.tem) and try again."),
                Prompts::Icon::Error);
        return false;
    }
    // The snapshots belong to the design that is going; a failed load keeps both.
    if (editor.undoForget) editor.undoForget();
    replaceDesign(editor, std::move(content));
    editor.showpic();
    editor.view().EndUpdate();
    endProgress(editor);
    return true;
}

} // namespace pellucor
