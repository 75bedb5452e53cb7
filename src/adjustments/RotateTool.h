#pragma once

// The rotate tool without its window: the angle field, the knob, the quarter turns, the flips and
// the background colour, all edited live on the program's rotation settings; the reduced preview
// with its guide grid; and what Cancel puts back. The window forwards clicks, keys and knob drags
// and paints preview().

#include "adjustments/Rotation.h"

#include <QImage>
#include <QRgb>
#include <QString>

namespace pellucor {

// The angle knob: its left edge runs from kMinLeft to kMaxLeft; a drag turns in steps of 4°.
struct RotateKnob {
    static constexpr int kMinLeft = 18;
    static constexpr int kMaxLeft = 198;
    static constexpr int kWidth = 14;
    // The angle of a dragged knob: 4 × (left − 18) − 360.
    static double angleAt(int left);
    // Where an angle set elsewhere puts the knob: round((angle + 360) × 185 / 720 + 18). Its
    // scale is not the drag's (185 is 192 less half the knob), so 360° lands past kMaxLeft.
    static int leftFor(double angle);
};

class RotateTool {
public:
    // Longest side of the preview picture.
    static constexpr int kPreviewSide = 600;
    // The guide grid: a line every kGridStep pixels, the grid laid at this opacity of 255.
    static constexpr int kGridStep = 30;
    static constexpr int kGridOpacity = 30;

    // settings: the program's rotation settings, edited in place; must outlive the tool.
    explicit RotateTool(RotationSettings& settings);

    // Opening the window on the sample photo as read from its file: the field and knob show the
    // angle, the "Smart fit" colour is taken, the background turns white, the preview is made
    // (with the flips) and the angle, flips, knob and up/down position are kept for Cancel.
    void open(const QImage& photo);
    // Cancel, or the window closed otherwise: angle, flips, knob and up/down position as at
    // opening. The background colour stays as it is now.
    void cancel();

    const RotationSettings& settings() const { return m_settings; }
    const QString& fieldText() const { return m_field; }
    int knobLeft() const { return m_knob; }
    int upDownPosition() const { return m_upDown; }
    QRgb smartFitColour() const { return m_smartFit; }

    // The −0.1° and +0.1° buttons (angle rounded to tenths; past −360 or 360 it becomes 0).
    void subtractTenth();
    void addTenth();
    // Keys: Left adds 0.1°, Right subtracts it.
    void keyLeft() { addTenth(); }
    void keyRight() { subtractTenth(); }
    // +90° (above 360 it becomes 90) and −90° (below −360 it becomes −90).
    void turnPlus90();
    void turnMinus90();
    // The angle field takes digits and the dot only, so a typed angle is never negative.
    static bool fieldAccepts(QChar c);
    // Enter in the field: its number (0 when none, held to −360 .. 360) becomes the angle.
    void enterField(const QString& text);
    // An up/down arrow (direction +1 or −1): the field's number plus the step, held to −360 .. 360.
    void stepUpDown(const QString& text, int direction);
    // The knob dragged to a left edge (held to its track); the field shows the whole degrees.
    void dragKnob(int left);
    void flipHorizontal();
    void flipVertical();
    // White, black, the "Smart fit" colour, or a colour from the dialog.
    void setBackground(QRgb colour);
    void useSmartFit() { setBackground(m_smartFit); }

    // The preview picture (the photo reduced to kPreviewSide, with the flips), unturned.
    const QImage& previewSource() const { return m_preview; }
    // What the window shows: the preview turned by the angle without antialiasing on the
    // background colour, with the guide grid over it.
    QImage preview() const;

    // "Smart fit": the integer mean of the distinct colours among the top row, the bottom row and
    // the left-most pixel of every other row, each colour counted once. Opaque.
    static QRgb smartFit(const QImage& photo);
    // The photo reduced (bilinear) so that its longer side is at most side, aspect kept.
    static QImage reduced(const QImage& photo, int side);
    // Lays the guide grid over picture (Format_ARGB32) in place.
    static void layGuideGrid(QImage& picture);

private:
    void angleChanged(); // field and knob follow the angle

    RotationSettings& m_settings;
    QString m_field;
    int m_knob = RotateKnob::leftFor(0);
    int m_upDown = 0;
    QRgb m_smartFit = 0xFFFFFFFFu;
    QImage m_preview;

    struct Kept {
        double angle = 0;
        bool flipHorizontal = false, flipVertical = false;
        int knob = 0, upDown = 0;
    } m_kept;
};

} // namespace pellucor
