/*
 * Draws the effect buttons' pictures, writes the chosen effect and its strength into the design,
 * and has the shown photo made again from it. click() and releaseKnob() end in render(), while
 * dragKnobTo() only writes the strength for the release to use. render() takes a job from the
 * editor, gives its making to the runner and shows the result in a callback that may come later.
 * m_busy spans that whole time, and clicks, drags and releases are refused meanwhile.
 */
#include "editor/EffectPanel.h"

#include "adjustments/EffectCatalogue.h"
#include "adjustments/EffectResample.h"
#include "editor/EditorEngine.h"
#include "editor/PanelState.h"
#include "editor/Undo.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pellucor {
namespace {

constexpr int kKnobTravel = EffectPanel::kKnobLeftMax - EffectPanel::kKnobLeftMin; // 197 steps

void runAtOnce(EffectPanel::MakePhoto make, std::function<void(QImage)> done) {
    done(make({}));
}

} // namespace

EffectPanel::EffectPanel(EditorEngine& editor, Undo& undo, PanelState& panels)
    : m_editor(editor), m_undo(undo), m_panels(panels), m_runner(runAtOnce) {}

QImage EffectPanel::previewSource(const QImage& samplePhoto) {
    if (samplePhoto.isNull()) {
        QImage grey(kButtonSize, kPictureHeight, QImage::Format_RGB888);
        grey.fill(QColor(128, 128, 128));
        return grey;
    }
    // A 6000 × 4000 photo fits as 74 × 49 and, being wider than 296, is first averaged down to 296
    // × 196. A 10000 × 100 photo would fit with height 0, which expandedTo raises to 1.
    const QSize fitted =
        samplePhoto.size().scaled(kButtonSize, kPictureHeight, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // A large photo is first brought near the size by Qt's area averaging, so the filter's cost
    // does not grow with the photo.
    QImage rgb = samplePhoto.width() > 4 * fitted.width() || samplePhoto.height() > 4 * fitted.height()
                     ? samplePhoto.scaled(fitted * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     : samplePhoto;
    return resampleHermite(rgb.convertToFormat(QImage::Format_RGB888), fitted.width(), fitted.height());
}

QImage EffectPanel::previewStrip(const QImage& source, int id) {
    // The effect works on a deep copy, so the source shared by all the strips stays unfiltered.
    QImage picture = source.copy();
    EffectOptions options;
    options.agedFilmTexture = EditorEngine::agedFilmTexture();
    const QString name = applyPhotoEffect(id, picture, false, 0, options);
    QImage strip(4 * kButtonSize, kButtonSize, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const QPoint inset((kButtonSize - picture.width()) / 2, (kPictureHeight - picture.height()) / 2);
    for (int k = 0; k < 4; ++k)
        p.drawImage(QPoint(k * kButtonSize, 0) + inset, picture);
    p.setPen(Qt::black);
    p.setBrush(QColor(100, 150, 255));
    // A one-pixel outline reaches one pixel past the given width and height, hence 295 and 19: the
    // band ends on column 295 and row 73, the strip's last.
    p.drawRect(0, 54, 4 * kButtonSize - 1, 19);
    const QString caption = name.trimmed();
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPixelSize(16);
    // A name wider than its button ("WhiteBalance", "Hand painted") is set smaller until it fits
    // between the outlines, rather than being cut at both ends.
    while (f.pixelSize() > 10 && QFontMetrics(f).horizontalAdvance(caption) > kButtonSize - 8)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    for (int k = 0; k < 4; ++k)
        p.drawText(QRect(k * kButtonSize, 54, kButtonSize, 20), Qt::AlignCenter, caption);
    p.setBrush(Qt::NoBrush);
    // Under the mouse: a black hairline inside a blue 3-pixel frame.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(QPoint(75, 1), QPoint(147, 73)));
    p.setPen(QPen(QColor(0, 100, 255), 3));
    p.drawRect(QRect(QPoint(74, 0), QPoint(148, 74)));
    // Pressed: the same in green.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(QPoint(150, 1), QPoint(221, 73)));
    p.setPen(QPen(QColor(0, 255, 100), 3));
    p.drawRect(QRect(QPoint(149, 0), QPoint(222, 74)));
    return strip;
}

std::array<QImage, EffectPanel::kEffects>
EffectPanel::buildPreviews(const QImage& samplePhoto, const std::function<void(int)>& progress) {
    std::array<QImage, kEffects> strips;
    const QImage source = previewSource(samplePhoto);
    for (int id = 0; id < kEffects; ++id) {
        if (progress) progress(id);
        strips[std::size_t(id)] = previewStrip(source, id);
    }
    m_built = true;
    return strips;
}

int EffectPanel::pressedEffect() const {
    return m_panels.pressedEffectButton;
}

int EffectPanel::knobLeftFor(int value, int maximum) {
    if (maximum <= 0) return kKnobLeftMin;
    // The division is done in double, as 197 / 255 in integers would be 0. Value 25 of 100 gives
    // 1.97 × 25 = 49.25, rounded to 49, plus 8 is 57; valueForKnobLeft(57, 100) gets 24.87 and
    // rounds back to 25.
    const int left = int(std::lround(double(kKnobTravel) / maximum * value)) + kKnobLeftMin;
    return std::clamp(left, kKnobLeftMin, kKnobLeftMax);
}

int EffectPanel::valueForKnobLeft(int left, int maximum) {
    left = std::clamp(left, kKnobLeftMin, kKnobLeftMax);
    // With a maximum above 197 there are more values than the 198 knob positions, so a drag cannot
    // reach all of them.
    return int(std::lround(double(maximum) / kKnobTravel * (left - kKnobLeftMin)));
}

void EffectPanel::render(std::function<void()> then) {
    m_busy = true;
    m_editor.setProgress(0, true);
    // Shared because the making and the showing both use this job and the runner may hold them
    // beyond this call. The callback also captures this, so the panel must outlive the run.
    auto job = std::make_shared<EditorEngine::ShownPhotoJob>(m_editor.shownPhotoJob());
    auto shown = [this, job, then = std::move(then)](QImage made) {
        PhotoView& view = m_editor.view();
        view.BeginUpdate();
        m_editor.presentMadePhoto(std::move(made), *job);
        view.EndUpdate();
        m_editor.setProgress(0, false);
        if (then) then();
        // Cleared after then(), so click()'s closing undo snapshot is taken while new clicks are
        // still refused, and before the observers are told, so busy() is already false when they
        // sync.
        m_busy = false;
        m_observers.notify([](EffectPanelObserver& o) { o.rendered(); });
    };
    // The job owns what it reads, so the editor may go on painting while it runs.
    m_runner([job](const EffectProgress& progress) { return job->make(progress); }, std::move(shown));
}

bool EffectPanel::click(int id) {
    const EffectEntry* entry = findEffect(id);
    if (m_busy || !entry) return false;
    Design& design = m_editor.design();
    const bool pressing = m_panels.pressedEffectButton != id;
    if (pressing) {
        // Taken before the design is touched, so the snapshot holds the state without this effect;
        // the one taken after rendering holds the new state.
        m_undo.UndoSave();
        m_knobVisible = false;
        design.effectId = id;
        if (entry->hasStrength()) {
            m_knobEffect = id;
            // The knob opens at the strength the design holds for this effect, not at a fixed
            // start value.
            m_knobLeft = knobLeftFor(design.effectStrengths[std::size_t(id)], entry->maxStrength);
            m_knobVisible = true;
        }
        m_panels.pressedEffectButton = id;
    } else {
        design.effectId = -1;
        // m_knobEffect keeps its value here, so knobVisible() is what tells whether a knob is
        // shown.
        m_knobVisible = false;
        m_panels.pressedEffectButton = -1;
    }
    // Always from the unfiltered photo: effects never stack.
    render([this] { m_undo.UndoSave(); });
    return true;
}

void EffectPanel::dragKnobTo(int left) {
    const EffectEntry* entry = findEffect(m_knobEffect);
    // While a rendering runs the knob stays where it is: its strength could not be rendered.
    if (m_busy || !entry || !entry->hasStrength()) return;
    m_knobLeft = std::clamp(left, kKnobLeftMin, kKnobLeftMax);
    // Derived from the clamped edge, so a drag far outside the track still writes a strength
    // within 0 .. maxStrength.
    m_editor.design().effectStrengths[std::size_t(m_knobEffect)] =
        valueForKnobLeft(m_knobLeft, entry->maxStrength);
}

void EffectPanel::releaseKnob() {
    if (m_busy || m_knobEffect < 0) return;
    render({});
}

// In an 800 × 600 view the corner goes no further than 750, 419. In a view 40 wide the upper bound
// is −10, and taking the maximum last still gives 1; std::clamp requires its bounds in order and
// could not be used.
QPoint EffectPanel::brushToolbarMoved(QPoint topLeft, QPoint delta, QSize view) {
    const QPoint wanted = topLeft + delta;
    // A view smaller than the toolbar pins it to the lower bounds.
    const int x = std::max(1, std::min(wanted.x(), view.width() - kBrushToolbarSize.width()));
    const int y = std::max(0, std::min(wanted.y(), view.height() - kBrushToolbarSize.height()));
    return {x, y};
}

} // namespace pellucor
