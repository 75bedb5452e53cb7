/*
 * Applies a text style button to the current text layer: the press is checked first, then the
 * effect is written, re-measured and redrawn between two undo snapshots. The controller holds the
 * button shown down, counted from zero, so a stored -1 reads back as 0.
 */
#include "editor/TextStyleButtons.h"

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "shell/Prompts.h"

namespace pellucor {

const QString& TextStyleButtons::refusal() {
    static const QString text =
        QStringLiteral("Please type some text/words first, and then use this feature.");
    return text;
}

bool TextStyleButtons::press(int k) {
    if (k < 1 || k > kTextStyleButtonCount) return false;
    TLayer* current = m_controller.currentLayer();
    if (!current || !current->isTextKind()) {
        // The pressed button comes back up; whichever was down before stays so.
        if (Prompts* prompts = m_controller.editor().prompts())
            prompts->message(refusal(), Prompts::Icon::Information);
        return false;
    }
    auto& text = static_cast<TTextLayer&>(*current);
    m_controller.pressedTextStyleButton = k - 1;
    // Must run before Effect_ID changes, or undo would restore the new effect; button 3 writes
    // Effect_ID 2.
    m_controller.undo().UndoSave();
    text.Effect_ID = k - 1;
    text.SetSize();
    text.Draw();
    m_controller.undo().UndoSave();
    return true;
}

int TextStyleButtons::pressed() const {
    return m_controller.pressedTextStyleButton + 1;
}

} // namespace pellucor
