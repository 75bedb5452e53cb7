/*
 * Keeps a working copy of the crop state, a CropBox plus ticks and field texts, apart from the
 * stored settings. open() fills it from the settings, choices, typed sizes and drags change it,
 * and apply() writes it back as fractions of the photo's size, while reset() changes the settings
 * at once. m_fix decides whether the fields follow the box, and m_locked is handed to the box when
 * a drag begins. open() comes first, since the box has no photo until then.
 */
#include "adjustments/CropTool.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

// A field's whole number, or 0 when it holds none.
int fieldNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The isfinite test is needed for NaN, which slips through both comparisons, and the 1e9 limit
    // keeps the cast within int. "0.7" gives 0 although it would round to 1.
    if (!ok || !std::isfinite(v) || v < 1 || v > 1e9) return 0;
    // In the default rounding mode halves go to the even neighbour: 300.5 becomes 300, 301.5
    // becomes 302.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

const std::vector<CropPreset>& cropCommonSizes() {
    static const std::vector<CropPreset> sizes = {
        {QStringLiteral("Facebook Avatar 300*300"), 300, 300},
        {QStringLiteral("Twitter Avatar 200*200"), 200, 200},
        {QStringLiteral("Forum Avatar 400*400"), 400, 400},
        {QStringLiteral("Skype Avatar 450*500"), 450, 500},
        {QStringLiteral("Passport 390*567"), 390, 567},
        {QStringLiteral("iPhone 6s Plus 1080*1920"), 1080, 1920},
        {QStringLiteral("iPhone 6s 750*1334"), 750, 1334},
    };
    return sizes;
}

const std::vector<CropRatio>& cropCommonRatios() {
    static const std::vector<CropRatio> ratios = {
        {QStringLiteral("None"), 0},
        {QStringLiteral("Square"), 1},
        {QStringLiteral("Widescreen 4:3"), 4.0 / 3.0},
        {QStringLiteral("Standard screen display16:9"), 16.0 / 9.0},
    };
    return ratios;
}

CropTool::CropTool(CropSettings& settings) : m_settings(settings) {}

void CropTool::open(QSize working) {
    m_box = CropBox(working, cropRectangle(working, m_settings));
    m_box.setRect(m_box.rect()); // a stored crop never makes a box below 1 × 1
    m_fix = m_settings.fixCroppingSize;
    // The lock is not read from the settings; it starts equal to the fix flag.
    m_locked = m_fix;
    if (m_fix) {
        m_widthField = m_settings.fixedWidth;
        m_heightField = m_settings.fixedHeight;
    } else {
        showBoxInFields();
    }
}

// Each caller runs this with m_fix off, so fixed sizes in the fields are not overwritten by the
// box.
void CropTool::showBoxInFields() {
    m_widthField = QString::number(m_box.rect().width());
    m_heightField = QString::number(m_box.rect().height());
}

void CropTool::setCommonSizeTicked(bool on) {
    m_commonSize = on;
    if (on) m_commonRatio = false;
}

void CropTool::setCommonRatioTicked(bool on) {
    m_commonRatio = on;
    if (on) m_commonSize = false;
}

void CropTool::chooseSize(int index) {
    const auto& sizes = cropCommonSizes();
    if (!m_commonSize || index < 0 || index >= int(sizes.size())) return;
    const CropPreset& p = sizes[size_t(index)];
    m_sizeIndex = index;
    // Set directly, because setFixCroppingSize() refuses while the size list is ticked, as it is
    // here.
    m_fix = true;
    m_locked = true;
    m_widthField = QString::number(p.width);
    m_heightField = QString::number(p.height);
    m_box.setRect(QRect(m_box.rect().topLeft(), QSize(p.width, p.height)));
    m_box.moveBy(0, 0); // back onto the photo where it fits
}

void CropTool::chooseRatio(int index) {
    const auto& ratios = cropCommonRatios();
    if (!m_commonRatio || index < 0 || index >= int(ratios.size())) return;
    m_ratioIndex = index;
    const double r = ratios[size_t(index)].ratio;
    if (r <= 0) {
        m_locked = false;
        return;
    }
    m_locked = true;
    const QRect b = m_box.rect();
    // The width leads: a box 400 wide at 16:9 becomes 400 / 1.778 = 225 high.
    m_box.setRect(QRect(b.topLeft(), QSize(b.width(), static_cast<int>(std::nearbyint(b.width() / r)))));
    if (!m_fix) showBoxInFields();
}

void CropTool::setFixCroppingSize(bool on) {
    if (!fixEnabled()) return;
    m_fix = on;
    // Switching off also drops a lock that chooseRatio() set.
    m_locked = on;
    if (!on) showBoxInFields();
}

// Judges single characters, so "1.2.3" can be typed; fieldNumber() then answers 0 and the box
// stays as it is.
bool CropTool::fieldAccepts(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

void CropTool::enterWidth(const QString& text) {
    m_widthField = text;
    if (const int w = fieldNumber(text)) {
        const QRect b = m_box.rect();
        m_box.setRect(QRect(b.topLeft(), QSize(w, b.height())));
    }
}

void CropTool::enterHeight(const QString& text) {
    m_heightField = text;
    if (const int h = fieldNumber(text)) {
        const QRect b = m_box.rect();
        m_box.setRect(QRect(b.topLeft(), QSize(b.width(), h)));
    }
}

void CropTool::nudge(int dx, int dy) {
    m_box.moveBy(dx, dy);
}

CropGrip CropTool::press(QPointF p, double zoom) {
    const CropGrip g = m_box.hitTest(p, zoom);
    if (g != CropGrip::None) m_box.beginDrag(g, p, m_locked);
    return g;
}

void CropTool::drag(QPointF p) {
    if (m_box.dragGrip() == CropGrip::None) return;
    m_box.dragTo(p);
    // Moving the body cannot change the size, so only sizing refreshes the fields.
    if (m_box.sizing() && !m_fix) showBoxInFields();
}

void CropTool::release() {
    m_box.endDrag();
}

QString CropTool::sizeHint() const {
    if (!m_box.sizing()) return QString();
    return QStringLiteral("%1 x %2").arg(m_box.rect().width()).arg(m_box.rect().height());
}

void CropTool::apply() {
    const QSize W = m_box.photoSize();
    // An empty photo would make the divisions below divide by zero.
    if (W.isEmpty()) return;
    const QRect b = m_box.rect();
    m_settings.left = double(b.x()) / W.width();
    m_settings.top = double(b.y()) / W.height();
    // Uses x + width because QRect::right() is one less: x 100 and width 300 on a 400-pixel photo
    // give 1.0, not 0.9975.
    m_settings.right = double(b.x() + b.width()) / W.width();
    m_settings.bottom = double(b.y() + b.height()) / W.height();
    m_settings.fixCroppingSize = m_fix;
    m_settings.fixedWidth = m_widthField;
    m_settings.fixedHeight = m_heightField;
}

void CropTool::reset() {
    m_settings.left = 0;
    m_settings.right = 1;
    m_settings.top = 0;
    m_settings.bottom = 1;
    m_settings.fixCroppingSize = false;
    m_fix = false;
    m_locked = false;
    m_box.setRect(QRect(QPoint(0, 0), m_box.photoSize()));
    showBoxInFields();
}

QImage CropTool::workingPhoto(const QImage& loaded, const RotationSettings& rotation, QImage* mask) {
    QImage photo = loaded;
    applyRotation(photo, mask, rotation, true);
    return photo;
}

QSize CropTool::workingSize(QSize loaded, const RotationSettings& rotation) {
    // Flips keep the size, so only a non-zero angle needs rotatedSize().
    return rotation.isNeutral() || rotation.angle == 0 ? loaded : rotatedSize(loaded, rotation.angle);
}

} // namespace pellucor
