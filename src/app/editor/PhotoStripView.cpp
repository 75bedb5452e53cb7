/*
 * Draws the photo list as one scrolled row of thumbnails and turns the mouse over it into clicks,
 * scrolling and path hints. The widget holds no scroll offset, selection or opacity: it asks the
 * controller for them at each paint, and sends presses, wheel steps and its own width back.
 * thumbnailRect places a thumbnail and thumbnailAt reverses it, so painting, clicks and hints
 * agree on where each one lies.
 */
#include "app/editor/PhotoStripView.h"

#include "editor/EditingController.h"
#include "shell/PhotoList.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

using namespace pellucor;

namespace {

// Thumbnails side by side, each as wide as the strip's spacing.
constexpr int kThumbWidth = 50;
constexpr int kThumbHeight = 39;

} // namespace

PhotoStripView::PhotoStripView(EditingController& controller, const PhotoList& list, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_list(list) {
    setObjectName(QStringLiteral("photoStrip"));
    setCursor(Qt::PointingHandCursor);
    connect(&list, &PhotoList::thumbnailReady, this, [this] { update(); });
    connect(&list, &PhotoList::photosAdded, this, [this] { update(); });
}

QRect PhotoStripView::thumbnailRect(int index) const {
    const int x = index * EditingController::kThumbnailSpacing - m_controller.photoStripScroll() +
                  (EditingController::kThumbnailSpacing - kThumbWidth) / 2;
    // Centred in the height: a strip 61 high puts the top at (61 - 39) / 2 = 11.
    return QRect(x, (height() - kThumbHeight) / 2, kThumbWidth, kThumbHeight);
}

int PhotoStripView::thumbnailAt(QPoint at) const {
    // With the strip scrolled, a point left of it could still fall in a thumbnail that is cut off
    // by the edge, so it is refused first.
    if (at.x() < 0) return -1;
    const int index = (at.x() + m_controller.photoStripScroll()) / EditingController::kThumbnailSpacing;
    if (index < 0 || index >= m_list.count() || !thumbnailRect(index).contains(at)) return -1;
    return index;
}

void PhotoStripView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), QColor(50, 54, 64));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int spacing = EditingController::kThumbnailSpacing;
    const int scroll = m_controller.photoStripScroll();
    const int first = std::max(0, (e->rect().left() + scroll) / spacing);
    // An empty list makes last -1, so the loop below does not run.
    const int last = std::min(m_list.count() - 1, (e->rect().right() + scroll) / spacing);
    for (int i = first; i <= last; ++i) {
        const QRect r = thumbnailRect(i);
        p.setOpacity(m_controller.thumbnailOpacity(i) / 255.0);
        const QImage& thumb = m_list.at(i).thumbnail;
        if (thumb.isNull())
            p.fillRect(r, QColor(90, 95, 108));
        else
            p.drawImage(r, thumb);
        // Full opacity again, or the selection outline would fade with its thumbnail.
        p.setOpacity(1.0);
        if (i == m_controller.selectedThumbnail()) {
            p.setPen(QPen(QColor(0x3d, 0xa5, 0xf4), 2));
            p.drawRect(r.adjusted(-1, -1, 0, 0));
        }
    }
}

void PhotoStripView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_controller.busy()) return;
    const int tag = thumbnailAt(e->position().toPoint());
    if (tag >= 0) m_controller.thumbnailClick(tag);
}

void PhotoStripView::wheelEvent(QWheelEvent* e) {
    // A sideways wheel counts only when there is no vertical turn.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    m_notches.addNotches(delta, [this](int notch) {
        m_controller.photoStrip().scrollBy(EditingController::wheelScrollStep(notch));
    });
    e->accept();
}

bool PhotoStripView::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    // Each thumbnail's hint is its photo's path.
    auto* help = static_cast<QHelpEvent*>(e);
    const int index = thumbnailAt(help->pos());
    if (index < 0) {
        QToolTip::hideText();
        e->ignore();
    } else {
        // Given the thumbnail's rectangle, Qt drops the hint once the mouse leaves it.
        QToolTip::showText(help->globalPos(), m_list.at(index).path, this, thumbnailRect(index));
    }
    return true;
}

void PhotoStripView::resizeEvent(QResizeEvent*) {
    m_controller.setPhotoStripWidth(width());
}
