#pragma once

#include "editor/TextStyleButtons.h"

#include <QWidget>

#include <array>

class SwatchButton;

namespace pellucor {
class EditingController;
}

// The ten text style buttons (Effect_1 … Effect_10) for the editor's text side panel, each showing
// a sample of its style. A press goes to pellucor::TextStyleButtons (the refusal message without a
// text layer comes from there); when the layer took the style, effectChosen tells the text
// properties window to show the style's panel (connect it to TForm_settext::showEffectPanel).
class TextStylePanel : public QWidget {
    Q_OBJECT
public:
    TextStylePanel(pellucor::EditingController& controller, QWidget* parent = nullptr);

    // The buttons' down states from the controller (after an undo released them).
    void refresh();
    SwatchButton* button(int k) const { return m_buttons[std::size_t(k - 1)]; }

signals:
    void effectChosen(int effectId);

private:
    pellucor::TextStyleButtons m_buttons_model;
    std::array<SwatchButton*, pellucor::kTextStyleButtonCount> m_buttons{};
};
