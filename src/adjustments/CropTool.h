#pragma once

// The crop tool without its window: the box over the working photo, the "Common Size" and
// "Common Ratio" lists, "Fix Cropping Size", the two size fields, the nudges, and Apply and Reset
// on the program's crop settings. The window forwards ticks, choices, typed sizes and pointer
// drags (in photo pixels) and paints the box.

#include "adjustments/Crop.h"
#include "adjustments/CropBox.h"
#include "adjustments/Rotation.h"

#include <QImage>
#include <QString>

#include <vector>

namespace pellucor {

struct CropPreset {
    QString name;
    int width = 0, height = 0;
};
struct CropRatio {
    QString name;
    double ratio = 0; // width / height; 0 for "None"
};
// The "Common Size" entries, in list order.
const std::vector<CropPreset>& cropCommonSizes();
// The "Common Ratio" entries, in list order; the first is "None".
const std::vector<CropRatio>& cropCommonRatios();

class CropTool {
public:
    // settings: the program's crop settings; must outlive the tool. Only Apply and Reset
    // change them.
    explicit CropTool(CropSettings& settings);

    // Opening on a working photo of size W × H: the box from the stored fractions, "Fix Cropping
    // Size" and the fields from the settings (the fields show the box when it is off).
    void open(QSize working);

    const CropBox& box() const { return m_box; }
    QSize workingSize() const { return m_box.photoSize(); }

    // The side panel's state.
    bool fixCroppingSize() const { return m_fix; }
    bool fixEnabled() const { return !m_commonSize; }
    bool commonSizeTicked() const { return m_commonSize; }
    bool commonRatioTicked() const { return m_commonRatio; }
    int sizeIndex() const { return m_sizeIndex; }   // -1: none chosen
    int ratioIndex() const { return m_ratioIndex; } // 0: "None"
    const QString& widthField() const { return m_widthField; }
    const QString& heightField() const { return m_heightField; }
    bool ratioLocked() const { return m_locked; }

    // Ticking one of the two lists unticks the other; a list is usable only while ticked.
    void setCommonSizeTicked(bool on);
    void setCommonRatioTicked(bool on);
    // A common size: ticks (and disables) "Fix Cropping Size", locks the ratio, fills the
    // fields and makes the box exactly that many photo pixels.
    void chooseSize(int index);
    // A common ratio r: locks and sets the box height to round(width / r); "None" unlocks.
    void chooseRatio(int index);
    void setFixCroppingSize(bool on);
    // The fields take digits and the dot only.
    static bool fieldAccepts(QChar c);
    // Enter or leaving a field: the box's width (height) becomes the number; unchanged when it
    // is none or below 1.
    void enterWidth(const QString& text);
    void enterHeight(const QString& text);
    // The four arrow buttons: one photo pixel.
    void nudge(int dx, int dy);

    // A pointer drag on the view, in photo pixels, zoom being view pixels per photo pixel.
    // Answers what the press is on (CropGrip::None: nothing happens).
    CropGrip press(QPointF photoPoint, double zoom);
    void drag(QPointF photoPoint);
    void release();
    CropGrip gripAt(QPointF photoPoint, double zoom) const { return m_box.hitTest(photoPoint, zoom); }
    // The hint while the box is sized: width " x " height; empty otherwise.
    QString sizeHint() const;

    // The box as the fractions every rendered photo gets, with "Fix Cropping Size" and its sizes.
    void apply();
    // Fractions back to no crop, "Fix Cropping Size" unticked, the box over the whole photo, the
    // fields showing the photo's size.
    void reset();

    // The working photo: the loaded photo flipped and turned (bicubic, antialiased) by the
    // rotation settings. mask, when given and not null, gets the same with black corners.
    static QImage workingPhoto(const QImage& loaded, const RotationSettings& rotation,
                               QImage* mask = nullptr);
    // Size of the working photo without making it.
    static QSize workingSize(QSize loaded, const RotationSettings& rotation);

private:
    void showBoxInFields();

    CropSettings& m_settings;
    CropBox m_box;
    bool m_fix = false;
    bool m_commonSize = false;
    bool m_commonRatio = false;
    int m_sizeIndex = -1;
    int m_ratioIndex = 0;
    bool m_locked = false;
    QString m_widthField, m_heightField;
};

} // namespace pellucor
