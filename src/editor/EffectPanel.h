#pragma once

// The effect panel without its widgets: the 31 preview strips made from the sample photo's list
// thumbnail, the press rules of the effect buttons (one effect at a time, pressing the pressed one
// removes it, every change one undo step), and the strength knob (its left edge 8 .. 205 maps to
// 0 .. the effect's maximum; a drag writes the strength, the release renders).

#include "adjustments/PhotoEffects.h"
#include "platform/ObserverList.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>

namespace pellucor {

class EditorEngine;
class PanelState;
class Undo;

// What the effect panel tells its window.
class EffectPanelObserver {
public:
    virtual ~EffectPanelObserver() = default;
    // A rendering has been shown (the buttons and the knob may then be synced).
    virtual void rendered() {}
};

class EffectPanel {
public:
    // Runs the making of the shown photo (make, given where its progress goes) and hands the made
    // photo to done on the interface thread. The default runs both at once; the window makes the
    // photo on a worker thread so that it stays painted while a large photo takes its second.
    using MakePhoto = std::function<QImage(const EffectProgress& progress)>;
    using Runner = std::function<void(MakePhoto make, std::function<void(QImage made)> done)>;

    static constexpr int kEffects = 31;
    static constexpr int kButtonSize = 74;
    static constexpr int kPictureHeight = 55; // above the name band
    static constexpr int kKnobLeftMin = 8;
    static constexpr int kKnobLeftMax = 205;

    EffectPanel(EditorEngine& editor, Undo& undo, PanelState& panels);

    // --- Preview strips (296 × 74: normal, under the mouse, pressed, spare) ---
    // The sample photo as the previews start from: 24-bit, fitted into 74 × 55 keeping its shape
    // (Hermite). The photo itself rather than its list thumbnail, whose white bands and black
    // frame would count in effects that look at the whole picture (B/W's threshold, white
    // balance, equalising).
    static QImage previewSource(const QImage& samplePhoto);
    // The strip of effect id over a previewSource picture: the picture with the effect, centred
    // on white in each frame's 74 × 55 picture part.
    static QImage previewStrip(const QImage& source, int id);
    // Where button id sits in the panel's scrolling box.
    static QPoint buttonPosition(int id) { return {2 + 76 * (id % 3), 2 + 76 * (id / 3)}; }
    bool thumbnailsBuilt() const { return m_built; }
    // Another sample photo, or the editor opened from the effect or frame button.
    void markOutdated() { m_built = false; }
    // All 31 strips; progress(id) before each.
    std::array<QImage, kEffects> buildPreviews(const QImage& samplePhoto,
                                               const std::function<void(int id)>& progress = {});

    // --- Buttons ---
    int pressedEffect() const;
    // A click on button id: pressing an unpressed button chooses its effect (rendered at once);
    // pressing the pressed one removes the effect. False when a click is still being processed
    // (the button only comes up again).
    bool click(int id);
    // A click or a knob release is being rendered.
    bool busy() const { return m_busy; }
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // Told every rendering shown until the registration goes.
    [[nodiscard]] ObserverRegistration addObserver(EffectPanelObserver& observer) {
        return m_observers.add(observer);
    }

    // --- Strength knob ---
    static int knobLeftFor(int value, int maximum);
    static int valueForKnobLeft(int left, int maximum);
    bool knobVisible() const { return m_knobVisible; }
    int knobEffect() const { return m_knobEffect; }
    int knobLeft() const { return m_knobLeft; }
    // The knob's top in the panel: 74 below the top of the button clicked last.
    int knobTop() const { return buttonPosition(m_knobEffect < 0 ? 0 : m_knobEffect).y() + kButtonSize; }
    // A drag step: the knob's left edge kept within 8 .. 205, the strength written (no render);
    // ignored while a rendering runs.
    void dragKnobTo(int left);
    // The release renders the shown photo with the strength; no undo step.
    void releaseKnob();

    // --- Floating brush toolbar (50 × 181 over the photo view) ---
    static constexpr QSize kBrushToolbarSize{50, 181};
    // The toolbar's new top-left after the mouse moved by delta while its handle is held: the left
    // edge within 1 .. view width − 50, the top within 0 .. view height − 181.
    static QPoint brushToolbarMoved(QPoint topLeft, QPoint delta, QSize view);

private:
    // Renders the shown photo with the design's effect; then runs once it is shown.
    void render(std::function<void()> then);

    EditorEngine& m_editor;
    Undo& m_undo;
    PanelState& m_panels;
    ObserverList<EffectPanelObserver> m_observers;
    Runner m_runner;
    bool m_built = false;
    bool m_busy = false;
    bool m_knobVisible = false;
    int m_knobEffect = -1;
    int m_knobLeft = kKnobLeftMin;
};

} // namespace pellucor
