/*
 * Keeps a rotation angle, its text field and its knob in step while editing the program's
 * RotationSettings directly. Most angle changes store the new value and then call angleChanged(),
 * which rewrites field and knob from it; a knob drag works the other way round. The flips are
 * applied to the reduced preview picture at once, whereas the turn and the guide grid are added
 * only when preview() is asked for. open() has to come first, since it makes that picture and
 * keeps the state that cancel() restores.
 */
#include "adjustments/RotateTool.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

double fieldNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double heldToRange(double angle) {
    return std::clamp(angle, -360.0, 360.0);
}

} // namespace

// The middle of the track, 108, gives 4 * 90 - 360 = 0, and the right end, 198, gives 360.
double RotateKnob::angleAt(int left) {
    return 4.0 * (left - kMinLeft) - 360.0;
}

int RotateKnob::leftFor(double angle) {
    // For 0 degrees this is 92.5 + 18 = 110.5, which rounds to the even 110; for 360 it is 185 +
    // 18 = 203.
    return roundEven((angle + 360.0) * 185.0 / 720.0 + 18.0);
}

RotateTool::RotateTool(RotationSettings& settings) : m_settings(settings) {
    m_field = QString::number(m_settings.angle);
}

void RotateTool::open(const QImage& photo) {
    // Done before m_kept is filled, so the kept knob position belongs to the angle the window
    // opens with.
    angleChanged();
    m_smartFit = smartFit(photo);
    m_settings.background = 0xFFFFFFFFu;
    m_preview = reduced(photo, kPreviewSide);
    // The photo comes in unflipped while the settings may still hold flips from earlier, so the
    // preview has to catch up with them.
    if (m_settings.flipHorizontal || m_settings.flipVertical)
        m_preview = m_preview.mirrored(m_settings.flipHorizontal, m_settings.flipVertical);
    // The smart fit colour and background are not kept, so cancel() leaves them alone.
    m_kept = {m_settings.angle, m_settings.flipHorizontal, m_settings.flipVertical, m_knob, m_upDown};
}

void RotateTool::cancel() {
    // The preview carries the current flips, so mirroring just the axes that differ brings it back
    // to the opening state. This must run before the flags are restored, or no difference would be
    // left to see.
    if (m_settings.flipHorizontal != m_kept.flipHorizontal || m_settings.flipVertical != m_kept.flipVertical)
        m_preview = m_preview.mirrored(m_settings.flipHorizontal != m_kept.flipHorizontal,
                                       m_settings.flipVertical != m_kept.flipVertical);
    m_settings.angle = m_kept.angle;
    m_settings.flipHorizontal = m_kept.flipHorizontal;
    m_settings.flipVertical = m_kept.flipVertical;
    m_field = QString::number(m_settings.angle);
    m_knob = m_kept.knob;
    m_upDown = m_kept.upDown;
}

void RotateTool::angleChanged() {
    m_field = QString::number(m_settings.angle);
    m_knob = RotateKnob::leftFor(m_settings.angle);
}

void RotateTool::subtractTenth() {
    // Rounding to tenths stops binary fractions from piling up over many clicks. From -360 the
    // result is -360.1, which is out of range and becomes 0, the same orientation.
    double a = std::nearbyint((m_settings.angle - 0.1) * 10) / 10;
    if (a < -360) a = 0;
    m_settings.angle = a;
    angleChanged();
}

void RotateTool::addTenth() {
    double a = std::nearbyint((m_settings.angle + 0.1) * 10) / 10;
    if (a > 360) a = 0;
    m_settings.angle = a;
    angleChanged();
}

void RotateTool::turnPlus90() {
    double a = m_settings.angle + 90;
    // From 270 the sum is 360, which is kept; from 360 it is 450 and becomes 90, the same turn.
    if (a > 360) a = 90;
    m_settings.angle = a;
    angleChanged();
}

void RotateTool::turnMinus90() {
    double a = m_settings.angle - 90;
    if (a < -360) a = -90;
    m_settings.angle = a;
    angleChanged();
}

bool RotateTool::fieldAccepts(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

void RotateTool::enterField(const QString& text) {
    m_settings.angle = heldToRange(fieldNumber(text));
    angleChanged();
}

void RotateTool::stepUpDown(const QString& text, int direction) {
    // The field is rounded before the step, so 12.6 goes up to 13 + 1 = 14. It works from the text
    // passed in, so a number typed without Enter counts too.
    m_settings.angle = heldToRange(std::nearbyint(fieldNumber(text)) + (direction < 0 ? -1 : 1));
    m_upDown = roundEven(m_settings.angle);
    angleChanged();
}

// Field and knob are set here instead of through angleChanged(), whose different scale would shift
// the knob under the drag: at 108 the angle is 0, and leftFor(0) would move it to 110.
void RotateTool::dragKnob(int left) {
    m_knob = std::clamp(left, RotateKnob::kMinLeft, RotateKnob::kMaxLeft);
    m_settings.angle = RotateKnob::angleAt(m_knob);
    m_field = QString::number(roundEven(m_settings.angle));
}

void RotateTool::flipHorizontal() {
    m_settings.flipHorizontal = !m_settings.flipHorizontal;
    m_preview = m_preview.mirrored(true, false);
}

void RotateTool::flipVertical() {
    m_settings.flipVertical = !m_settings.flipVertical;
    m_preview = m_preview.mirrored(false, true);
}

void RotateTool::setBackground(QRgb colour) {
    // The alpha is forced to opaque whatever the chosen colour carries.
    m_settings.background = colour | 0xFF000000u;
}

QImage RotateTool::preview() const {
    QImage out = m_settings.angle != 0
                     ? rotatePicture(m_preview, m_settings.angle, m_settings.background, false)
                     : m_preview.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) return out;
    // The scanLine() call in layGuideGrid() detaches the image from shared pixels, so the grid
    // marks this copy and m_preview stays unmarked.
    layGuideGrid(out);
    return out;
}

QRgb RotateTool::smartFit(const QImage& input) {
    if (input.isNull()) return 0xFFFFFFFFu;
    // The pixels are read below as 32-bit words, so other formats are converted first.
    const QImage photo = input.format() == QImage::Format_ARGB32 || input.format() == QImage::Format_RGB32
                             ? input
                             : input.convertToFormat(QImage::Format_ARGB32);
    QSet<quint32> colours;
    const int w = photo.width(), h = photo.height();
    auto row = [&](int y) { return reinterpret_cast<const quint32*>(photo.constScanLine(y)); };
    for (int x = 0; x < w; ++x)
        colours.insert(row(0)[x] & 0xFFFFFFu);
    for (int x = 0; x < w; ++x)
        colours.insert(row(h - 1)[x] & 0xFFFFFFu);
    // The first and last rows are already in, so only the rows between them add their left pixel.
    for (int y = 1; y < h - 1; ++y)
        colours.insert(row(y)[0] & 0xFFFFFFu);
    qint64 r = 0, g = 0, b = 0;
    // How often a colour occurs has no weight: a white border with one black pixel gives 255 / 2 =
    // 127 in each channel. A photo that is not null has at least one pixel in its top row, so n is
    // at least 1.
    for (quint32 c : colours) {
        r += c >> 16 & 0xFF;
        g += c >> 8 & 0xFF;
        b += c & 0xFF;
    }
    const qint64 n = colours.size();
    return qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

QImage RotateTool::reduced(const QImage& photo, int side) {
    QImage argb =
        photo.format() == QImage::Format_ARGB32 ? photo : photo.convertToFormat(QImage::Format_ARGB32);
    const double w = argb.width(), h = argb.height();
    const double longer = std::max(w, h);
    // A photo that already fits is returned at its own size, never enlarged.
    if (longer <= side) return argb;
    // The lower bound of 1 keeps very long strips from vanishing: 10000 x 5 at side 600 would give
    // a height of 0.3, rounded to 0. A 6000 x 4000 photo becomes 600 x 400, thinned to 1200 x 800
    // on the way.
    const QSize size = w >= h ? QSize(side, std::max(1, roundEven(h * side / w)))
                              : QSize(std::max(1, roundEven(w * side / h)), side);
    // A large photo is first thinned to twice the target by taking every k-th pixel, so the
    // smooth step reads a few megapixels instead of all of them.
    if (longer > 4 * side) argb = argb.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out = argb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out.format() == QImage::Format_ARGB32 ? out : out.convertToFormat(QImage::Format_ARGB32);
}

void RotateTool::layGuideGrid(QImage& picture) {
    // Over a pixel p the grid's white w (255) or black (0) lies at opacity a: p + (w − p) · a / 255.
    constexpr int a = kGridOpacity, keep = 255 - kGridOpacity;
    auto mix = [](quint32 p, int white) {
        auto ch = [&](int shift) {
            const int v = static_cast<int>(p >> shift & 0xFF);
            // Adding 127 rounds the division to the nearest value. A channel of 128 becomes 143 on
            // a grid line and 113 elsewhere, so lines brighten and the fields between them darken.
            return static_cast<quint32>((v * keep + white * a + 127) / 255) << shift;
        };
        return (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    };
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        const bool whiteRow = y % kGridStep == 0;
        for (int x = 0, w = picture.width(); x < w; ++x)
            line[x] = mix(line[x], whiteRow || x % kGridStep == 0 ? 255 : 0);
    }
}

} // namespace pellucor
