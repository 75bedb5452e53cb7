/*
 * Swaps the editor's design for the one in a template file, all or nothing. The file is read into
 * memory and built into a TemplateContent of its own, and only a complete one is moved into the
 * design, so each early return leaves the old design as it was. The progress display and the
 * view's BeginUpdate/EndUpdate pair are opened on the way, and the later exits have to close
 * whatever is open by then.
 */
#include "editor/TemplateLoad.h"

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateStream.h"
#include "shell/Prompts.h"

#include <QFile>
#include <QRandomGenerator>

namespace pellucor {
namespace {

void endProgress(EditorEngine& editor) {
    editor.setProgress(0, false);
}

// Takes the content by value so that the layers and the frame can be moved out of it; the
// assignments let go of the former ones.
void replaceDesign(EditorEngine& editor, TemplateContent content) {
    Design& design = editor.design();
    design.layers = std::move(content.layers);
    design.frame = std::move(content.frame);
    // The frame lies under every watermark, whatever order the layers were made in.
    if (design.frame) editor.view().SendToBack(design.frame->Layer.get());
    design.effectId = content.effectId;
    // The strength goes into the slot of its own effect and leaves the other effects' strengths
    // alone. An id of -1 or past the table has no slot.
    if (content.effectId >= 0 && content.effectId < kEffectStrengthCount)
        design.effectStrengths[std::size_t(content.effectId)] = content.effectStrength;
    design.resize.active = content.resizeActive;
    // An inactive rule only clears the flag; unit and sizes keep their former values.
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

bool loadTemplate(EditorEngine& editor, const QString& path, qint64 pictureBudget) {
    Prompts* prompts = editor.prompts();
    // An empty design has nothing to lose, so no question is asked. Without prompts the load goes
    // ahead unasked.
    if (!editor.isEmpty() && prompts &&
        !prompts->confirmOk(
            QStringLiteral("Please note:\nAfter the template is loaded, current setting will be  "
                           "cleared.\nAre you sure you want to keep loading?"),
            Prompts::Icon::Warning))
        return false;
    // A random figure from 5 to 84, not a measured one.
    editor.setProgress(QRandomGenerator::global()->bounded(5, 85), true);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        endProgress(editor);
        if (prompts)
            prompts->message(QStringLiteral("Failed to load template!\nThe file cannot be read: %1")
                                 .arg(file.errorString()),
                             Prompts::Icon::Error);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The new layers join the view while they are read: no repaint until the design is whole.
    editor.view().BeginUpdate();
    TemplateContent content;
    PictureAllowance allowance;
    allowance.budget = pictureBudget;
    try {
        content = readTemplate(bytes, editor.layerBinding(), pictureBudget > 0 ? &allowance : nullptr);
    } catch (const TemplateReadError& e) {
        // Painting and progress are restored before a message is shown.
        editor.view().EndUpdate();
        endProgress(editor);
        // A later version's template is passed over without a word; anything else says why.
        if (e.fault == TemplateFault::NotTemplate && prompts)
            prompts->message(
                QStringLiteral("Failed to load template!\nThe is not a valid template file, please "
                               "choose a valid template (*.tem) and try again."),
                Prompts::Icon::Error);
        if (e.fault == TemplateFault::Damaged && prompts)
            prompts->message(
                QStringLiteral("Failed to load template!\nThe file is truncated or corrupted (%1).")
                    .arg(e.detail),
                Prompts::Icon::Error);
        if (e.fault == TemplateFault::OverBudget && prompts)
            prompts->message(
                QStringLiteral("Failed to load template!\nIt is too large to load: %1.").arg(e.detail),
                Prompts::Icon::Error);
        return false;
    }
    // The snapshots belong to the design that is going; a failed load keeps both.
    editor.undoForget();
    replaceDesign(editor, std::move(content));
    // Rendered while updates are still held, so the next repaint finds the new design complete.
    editor.showpic();
    editor.view().EndUpdate();
    endProgress(editor);
    return true;
}

} // namespace pellucor
