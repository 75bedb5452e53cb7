/*
 * Changes the scale and offsets of the editor's PhotoView. The numeric zooms go through
 * setScale(), which holds the middle of the view still, while fitting is left to the editor. Both
 * setScale() and panBy() end by limiting the offsets and then telling the view, so it is notified
 * with final values.
 */
#include "editor/ZoomPan.h"

#include "editor/EditorEngine.h"
#include "layers/PhotoView.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

constexpr double kWheelStep = 0.05;
constexpr double kButtonStep = 0.25;
constexpr double kMinScale = 0.1;
constexpr double kMaxWheelScale = 3.0;

} // namespace

// Each axis is handled alone. Content that fits is centred on a whole pixel: 501 in a client of
// 800 gives floor(149.5) = 149. Larger content covers the client: 1000 in 800 allows offsets from
// -200 to 0.
void ZoomPan::keepPhotoInView() {
    PhotoView& view = m_editor.view();
    auto axis = [](double& offset, double client, double content) {
        if (content <= client)
            offset = std::floor((client - content) / 2);
        else
            offset = std::clamp(offset, client - content, 0.0);
    };
    axis(view.OffsetHorz, view.ClientSize.width(), view.photoSize().width() * view.Scale);
    axis(view.OffsetVert, view.ClientSize.height(), view.photoSize().height() * view.Scale);
}

void ZoomPan::setScale(double scale) {
    PhotoView& view = m_editor.view();
    // The photo point in the middle of the view stays there.
    const QPointF middle(view.ClientSize.width() / 2.0, view.ClientSize.height() / 2.0);
    // Must be read before Scale changes. With client width 800, scale 1 and offset 0, the middle
    // is photo point 400; at scale 2 the offset becomes 400 - 800 = -400.
    const QPointF photo = view.clientToPhoto(middle);
    view.Scale = scale;
    view.OffsetHorz = middle.x() - photo.x() * scale;
    view.OffsetVert = middle.y() - photo.y() * scale;
    keepPhotoInView();
    view.Changed();
    m_editor.zoomChanged();
}

void ZoomPan::zoomIn() {
    m_editor.DeselectAll();
    const double s = m_editor.view().Scale;
    // Below 0.25 the first step lands on 0.25 exactly, so 0.1 goes to 0.25 and not 0.35. There is
    // no upper limit here; kMaxWheelScale binds the wheel alone.
    setScale(s >= kButtonStep ? s + kButtonStep : kButtonStep);
}

void ZoomPan::zoomOut() {
    m_editor.DeselectAll();
    setScale(std::max(m_editor.view().Scale - kButtonStep, kMinScale));
}

void ZoomPan::zoom100() {
    setScale(1.0);
    // Comes after setScale(), which itself calls zoomChanged().
    m_editor.setZoomButtons(false, true);
}

void ZoomPan::zoomFit() {
    m_editor.FitToView();
    m_editor.setZoomButtons(true, false);
}

void ZoomPan::wheelOverPhoto(int delta) {
    double step = 0;
    if (delta == 120)
        step = kWheelStep;
    else if (delta == -120)
        step = -kWheelStep;
    else
        return;
    setScale(std::clamp(m_editor.view().Scale + step, kMinScale, kMaxWheelScale));
    m_editor.DeselectAll();
}

int ZoomPan::wheelScrollStep(int delta) {
    if (delta == 120) return -25;
    if (delta == -120) return 25;
    return 0;
}

void ZoomPan::resized(QSize clientSize) {
    m_editor.view().ClientSize = clientSize;
    m_editor.FitToView();
}

void ZoomPan::panBy(int dx, int dy) {
    PhotoView& view = m_editor.view();
    view.OffsetHorz += dx;
    view.OffsetVert += dy;
    // An axis on which the photo fits is centred again, so dragging does not move it there.
    keepPhotoInView();
    view.Changed();
}

} // namespace pellucor
