#pragma once

// The ten text style buttons of the editor's text panel (Effect_1 … Effect_10): button k gives
// the current text layer effect k − 1, framed by two undo snapshots. Without a current text
// layer the press is refused with a message and no button stays down.

#include <QString>

namespace pellucor {

class EditingController;

inline constexpr int kTextStyleButtonCount = 10;

class TextStyleButtons {
public:
    static const QString& refusal(); // "Please type some text/words first, and then use this feature."

    explicit TextStyleButtons(EditingController& controller) : m_controller(controller) {}

    // Button k (1 … 10) pressed; answers whether the layer took the effect.
    bool press(int k);
    // The button shown down (1 … 10), 0 for none.
    int pressed() const;

private:
    EditingController& m_controller;
};

} // namespace pellucor
