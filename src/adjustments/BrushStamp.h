#pragma once

// The local effect brush's settings (kept for the whole program run) and its stamp: a square
// grey picture holding a radial gradient through eight stops, white at the centre for the brush
// and black for the eraser.

#include <QImage>
#include <QString>

#include <array>

namespace pellucor {

struct BrushSettings {
    int size = 100;   // brush diameter in picture pixels, 0 .. 300
    int hardness = 0; // s, 0 .. 100, shown as "Soft" = 100 − s
    int power = 10;   // blur radius or mosaic cell, 0 .. 100
    bool eraser = false;
    int zoom = 100; // per cent, 10 or more
    // The six inner stops of each gradient, from the centre outwards.
    std::array<int, 6> brushStops{224, 192, 144, 96, 48, 16};
    std::array<int, 6> eraserStops{16, 48, 80, 112, 144, 192};

    // A new hardness recomputes both gradients' stops.
    void setHardness(int s);
    // The eight stops of the tool in use: white, the six, black (brush); black, the six, white.
    std::array<int, 8> stops() const;
};

// The sliders: a knob's left edge runs from 30 to 188 (158 steps).
struct BrushKnobs {
    static constexpr int kMinLeft = 30;
    static constexpr int kMaxLeft = 188;
    static constexpr int kWidth = 12;
    static int sizeLeft(int size);
    static int hardnessLeft(int s);
    static int powerLeft(int power);
    static int sizeAt(int left);
    static int hardnessAt(int left);
    static int powerAt(int left);
    // "Size", "Soft" and "Power" followed by blanks and the value shown.
    static QString sizeLabel(int size);
    static QString softLabel(int hardness);
    static QString powerLabel(int power);
};

// The stamp: size × size grey levels (Format_Grayscale8); the gradient runs from the square's
// centre to radius size / 2 through the eight stops, evenly spaced, and keeps the last beyond.
// Size 0 gives a null picture.
QImage brushStamp(int size, const std::array<int, 8>& stops);

} // namespace pellucor
