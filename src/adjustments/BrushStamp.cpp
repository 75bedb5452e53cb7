/*
 * Turns brush settings into a grey stamp, and converts between settings and slider positions. A
 * new hardness shifts two tables of grey levels, stops() adds the end values to the table in use,
 * and brushStamp() spreads these eight levels from centre to rim. The stamp keeps no link to the
 * settings, so after a change of size, hardness or tool both must run again.
 */
#include "adjustments/BrushStamp.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

constexpr std::array<int, 6> kBrushBases{224, 192, 144, 96, 48, 16};
constexpr std::array<int, 6> kEraserBases{16, 48, 80, 112, 144, 192};

} // namespace

// Hardness 1 gives shift 0, the base tables; 0 gives -3; 100 gives 252, which saturates every
// inner stop and leaves the fall-off to the last step. For 0 .. 100 one bound per table suffices.
void BrushSettings::setHardness(int s) {
    hardness = s;
    const int shift = roundEven((s - 1) * 2.55);
    for (size_t k = 0; k < 6; ++k) {
        brushStops[k] = std::min(255, shift + kBrushBases[k]);
        eraserStops[k] = std::max(0, kEraserBases[k] - shift);
    }
}

std::array<int, 8> BrushSettings::stops() const {
    std::array<int, 8> s{};
    const auto& inner = eraser ? eraserStops : brushStops;
    s[0] = eraser ? 0 : 255;
    for (size_t k = 0; k < 6; ++k)
        s[k + 1] = inner[k];
    s[7] = eraser ? 255 : 0;
    return s;
}

int BrushKnobs::sizeLeft(int size) {
    return roundEven(size * 158.0 / 300 + 30);
}
int BrushKnobs::hardnessLeft(int s) {
    return roundEven(s * 1.58 + 30);
}
int BrushKnobs::powerLeft(int power) {
    return roundEven(power * 1.58 + 30);
}
// Knob steps are coarser than sizes: size 100 sits at 83, which reads back as 101.
int BrushKnobs::sizeAt(int left) {
    return roundEven((left - 30) * 300.0 / 158);
}
int BrushKnobs::hardnessAt(int left) {
    return roundEven((left - 30) * 100.0 / 158);
}
int BrushKnobs::powerAt(int left) {
    return roundEven((left - 30) * 100.0 / 158);
}
QString BrushKnobs::sizeLabel(int size) {
    return QStringLiteral("Size    %1").arg(size);
}
QString BrushKnobs::softLabel(int hardness) {
    return QStringLiteral("Soft    %1").arg(100 - hardness);
}
QString BrushKnobs::powerLabel(int power) {
    return QStringLiteral("Power    %1").arg(power);
}

QImage brushStamp(int size, const std::array<int, 8>& stops) {
    if (size <= 0) return QImage();
    QImage stamp(size, size, QImage::Format_Grayscale8);
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        uchar* line = stamp.scanLine(y);
        const double dy = y + 0.5 - radius;
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - radius;
            const double t = std::sqrt(dx * dx + dy * dy) / radius * 7; // position among the stops
            if (t >= 7) {
                line[x] = static_cast<uchar>(stops[7]);
                continue;
            }
            // t is below 7 here, so i + 1 stays within the stops. Size 2 with the default stops: t
            // = 4.95, between 96 and 48, gives 50.
            const int i = static_cast<int>(t);
            const double f = t - i;
            line[x] = static_cast<uchar>(
                roundEven(stops[size_t(i)] + (stops[size_t(i) + 1] - stops[size_t(i)]) * f));
        }
    }
    return stamp;
}

} // namespace pellucor
