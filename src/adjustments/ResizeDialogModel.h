#pragma once

// The resize dialog without its window: the two size fields, the unit shown twice, the presets,
// "Constrain Proportions", the snapshot that Cancel restores, and the target size of Apply.
// The dialog forwards typing and choices here and shows what the model holds.

#include "adjustments/ResizeRule.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace pellucor {

struct ResizePreset {
    const char* text;
    int width; // 0 for "Custom"
    int height;
};

// The "Common resolution :" list.
inline constexpr std::array<ResizePreset, 17> kResizePresets = {{
    {"Custom", 0, 0},
    {"Small, 160 x 120", 160, 120},
    {"Medium, 320 x 240", 320, 240},
    {"NTSC, 640 x 480", 640, 480},
    {"NTSC, 648 x 486", 648, 486},
    {"NTSC, 720 x 480", 720, 480},
    {"NTSC D1, 720 x 486", 720, 486},
    {"NTSC D1 Square Pix, 720 x 540", 720, 540},
    {"PAL D1/DV, 720 x 576", 720, 576},
    {"PAL D1/DV Square Pix, 768 x 576", 768, 576},
    {"HDTV, 1280 x 720", 1280, 720},
    {"D4, 1440 x 1024", 1440, 1024},
    {"Cineon Half, 1828 x 1332", 1828, 1332},
    {"HDTV1, 1920 x 1080", 1920, 1080},
    {"Film(2k), 2048 x 1536", 2048, 1536},
    {"D16, 2880 x 2048", 2880, 2048},
    {"Cineon Full, 3656 x 2664", 3656, 2664},
}};

// The note under the dialog for a unit, one line per entry.
QStringList resizeModeNote(ResizeUnit unit);

class ResizeDialogModel {
public:
    // The rule whose fields the dialog edits, and the photo sizes it works from: the unresized
    // photo (w0 × h0) and the shown photo.
    ResizeDialogModel(ResizeRule& rule, QSize unresized, QSize shown);

    // The sizes of the photo the editor shows now (a dialog kept between showings is told them
    // again before each one; the preset choice stays).
    void setPhotoSizes(QSize unresized, QSize shown);

    // The resize panel's first opening: fields still reading "-1" receive w0 and h0. Answers
    // whether anything was filled.
    static bool fillUnsetFields(ResizeRule& rule, QSize unresized);
    // The two buttons of the resize panel that open the dialog: the shown photo's size in "Pixels",
    // or its percentage of the unresized photo in "Percentage".
    void pixelModeButton() { setUnit(ResizeUnit::Pixels); }
    void percentageButton() { setUnit(ResizeUnit::Percentage); }

    // Once per showing: remembers the fields, preset, unit and proportion flag for Cancel.
    void show();
    // Cancel: everything back as it was when the dialog was shown.
    void cancel();

    // A key typed into a size field: digits and backspace pass, anything else is refused.
    static bool acceptsKey(QChar key, bool backspace);

    // A size field changed by typing; with "Constrain Proportions" on, the other follows.
    void setWidthText(const QString& text);
    void setHeightText(const QString& text);
    // Ticking the box on refills the fields from the shown photo; ticking it off changes nothing.
    void setConstrainProportions(bool on);
    // Either unit box: both show the unit and the fields are refilled from the shown photo.
    void setUnit(ResizeUnit unit);
    // A preset: unit "Pixels" and both numbers, the proportion rule silenced; "Custom" does nothing.
    void choosePreset(int index);
    int presetIndex() const { return m_preset; }

    // Apply: the target size (rounded in "Percentage"), and whether it differs from the shown
    // photo. When it does, the editor resamples, re-lays the layers and sets the rule active.
    QSize applyTarget() const;
    bool applyChangesSize() const { return applyTarget() != m_shown; }

private:
    void refill();

    ResizeRule& m_rule;
    QSize m_unresized;
    QSize m_shown;
    int m_preset = 0;
    bool m_filling = false; // an update made by the model itself: no proportion rule
    struct Snapshot {
        QString width, height;
        ResizeUnit unit = ResizeUnit::Pixels;
        bool constrain = true;
        int preset = 0;
    } m_snapshot;
};

} // namespace pellucor
