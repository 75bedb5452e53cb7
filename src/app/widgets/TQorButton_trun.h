#pragma once

#include "app/widgets/TQorButton.h"

#include <array>

// The toggle variant of the picture button (the main window's navigation buttons): a press
// toggles Down, which shows the pressed frame until the next press or setDown(false).
// With isDownType the look is left to setDown alone: pointer and presses only run the events.
class TQorButton_trun : public TQorButton {
    Q_OBJECT
public:
    explicit TQorButton_trun(QWidget* parent = nullptr);
    // The seven navigation buttons of the main window and the editor (Home, Text, Image, Effect,
    // Frame, Resize, Rename), laid side by side along the top of parent.
    static std::array<TQorButton_trun*, 7> navigationButtons(QWidget* parent);

    bool Down() const { return m_down; }
    void setDown(bool down);
    bool isDownType() const { return m_isDownType; }
    void setIsDownType(bool on) { m_isDownType = on; }
    int frameIndex() const { return m_frameIndex; }

    // The caption face: "MS Sans Serif" does not exist on Linux; Liberation Sans Bold has the
    // metrics of the faces the pictures were laid out for.
    static QFont captionFont();

protected:
    Look restingLook() const override;
    void drawCaption(QPainter& p) override;
    void pointerEnter() override;
    void pointerLeave() override;
    void leftPress() override;
    void leftRelease(bool over) override;

private:
    bool m_down = false;
    bool m_isDownType = false;
    int m_frameIndex = 0;
    bool m_captionBright = false;
};
