/*
 * Draws the photo list as a grid of tiles and turns mouse and wheel input into changes of the
 * current photo, the selection and the scroll position. The scroll bar's value is the only record
 * of the scroll offset: painting subtracts it, and hit tests add it back. Whatever changes the
 * photo count or the view's size must lead to relayout, which recomputes the bar's range.
 */
#include "app/shell/PhotoListView.h"

#include "shell/MainWindowLayout.h"
#include "shell/PhotoGrid.h"
#include "shell/PhotoList.h"
#include "ui/UiPictures.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

using namespace pellucor;

namespace {
// One flag for the whole program, not one per view: a left press on a list with photos sets it,
// and the release of any button but the right one clears it.
bool g_buttonHeld = false;
}

bool PhotoListView::buttonHeld() {
    return g_buttonHeld;
}

PhotoListView::PhotoListView(PhotoList& list, QWidget* parent) : QWidget(parent), m_list(list) {
    setObjectName(QStringLiteral("file_list_show"));
    // Qt no longer clears the widget before painting, so file_list_showPaint has to fill the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar is a child of this view's parent, not of the view, so it lies outside the painted
    // area. Its geometry is not set here.
    m_bar = new QScrollBar(Qt::Vertical, parent);
    m_bar->setObjectName(QStringLiteral("file_list_scroll"));
    m_bar->setSingleStep(grid::kPitchY);
    // Wheel events over the bar are caught in eventFilter, so they scroll by the same steps as
    // those over the list.
    m_bar->installEventFilter(this);
    connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_tileNormal = uiPicture(QStringLiteral("tile_normal"));
    m_tileCurrent = uiPicture(QStringLiteral("tile_current"));

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Properties..."), this, &PhotoListView::propertiesRequested);
    m_menu->addAction(QStringLiteral("Remove"), this, &PhotoListView::removeRequested);
    m_menu->addAction(QStringLiteral("Clear"), this, &PhotoListView::clearRequested);

    connect(&m_list, &PhotoList::thumbnailReady, this, qOverload<>(&QWidget::update));
    connect(&m_list, &PhotoList::photoRemoved, this, &PhotoListView::relayout);
    connect(&m_list, &PhotoList::cleared, this, [this] {
        m_bar->setValue(0);
        relayout();
    });
}

int PhotoListView::scrollOffset() const {
    return m_bar->value();
}

int PhotoListView::columns() const {
    return grid::columns(width());
}

int PhotoListView::gridHeight() const {
    // An empty list counts as exactly one view high, which leaves nothing to scroll.
    return m_list.count() == 0 ? height() : grid::gridHeight(m_list.count(), columns(), height());
}

void PhotoListView::relayout() {
    // A grid 900 high in a view 400 high gives the range 0 to 500. A grid that fits gives 0 to 0,
    // and Qt pulls a value beyond the new range back into it.
    m_bar->setRange(0, std::max(0, gridHeight() - height()));
    m_bar->setPageStep(std::max(1, height()));
    update();
}

// Converts to grid coordinates, which do not move with scrolling: at offset 300, a press at y = 50
// means y = 350.
QPoint PhotoListView::surfacePoint(QPoint widgetPoint) const {
    return widgetPoint + QPoint(0, scrollOffset());
}

void PhotoListView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    file_list_showPaint(p);
}

void PhotoListView::file_list_showPaint(QPainter& p) {
    const QColor background = QColor::fromRgb(0xff6a6f7b);
    p.fillRect(rect(), background);
    const int count = m_list.count();
    const int c = columns();
    // The background is already filled by now. Leaving here also keeps a view with no columns out
    // of the row calculations.
    if (count == 0 || c == 0) return;
    const int offset = scrollOffset();
    const grid::VisibleRange range = grid::visibleRange(count, c, offset, height());
    // Positions are computed for the visible tiles only and start at index 0, so with range.first
    // = 8 photo 10 uses tiles[2].
    const auto tiles = grid::tilePositions(range.end - range.first, width());
    // Tiles are placed relative to the first drawn row, which sits at offscreenTop on the surface.
    const int top = grid::offscreenTop(range.first, c) - offset;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(25, 25, 25));
    for (int i = range.first; i < range.end; ++i) {
        const QPoint at = tiles[std::size_t(i - range.first)] + QPoint(0, top);
        p.drawImage(at, i == m_list.currentPhoto() ? m_tileCurrent : m_tileNormal);
        const Photo& photo = m_list.at(i);
        // A photo whose thumbnail is not there yet shows its empty tile and name; thumbnailReady
        // triggers the repaint. For a tile at (10, 20) the thumbnail goes to (15, 25) and the
        // name's box starts at (12, 135).
        if (!photo.thumbnail.isNull()) p.drawImage(at + QPoint(5, 5), photo.thumbnail);
        p.drawText(QRect(at.x() + 2, at.y() + 115, 148, 15), Qt::AlignCenter, grid::tileName(photo.name));
    }
}

void PhotoListView::mousePressEvent(QMouseEvent* e) {
    file_list_showMouseDown(e);
}

void PhotoListView::file_list_showMouseDown(QMouseEvent* e) {
    if (m_list.count() == 0) return;
    if (e->button() == Qt::LeftButton) g_buttonHeld = true;
    const grid::PressResult r =
        grid::press(surfacePoint(e->position().toPoint()), columns(), m_list.count(), m_list.currentPhoto());
    m_list.setCurrentPhoto(r.current);
    // A press replaces the whole selection, with one photo or with none, so at most one stays
    // selected.
    m_list.setSelection(r.selected ? QList<int>{*r.selected} : QList<int>{});
    update();
}

void PhotoListView::mouseReleaseEvent(QMouseEvent* e) {
    file_list_showMouseUp(e);
}

void PhotoListView::file_list_showMouseUp(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        // The menu opens on release, while the press before it has already updated the current
        // photo and the selection.
        if (grid::releaseShowsContextMenu(surfacePoint(e->position().toPoint()), columns(), m_list.count()))
            m_menu->popup(e->globalPosition().toPoint());
        return;
    }
    g_buttonHeld = false;
    update();
}

void PhotoListView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so the
    // selection tested is the one the first click made.
    if (e->button() == Qt::LeftButton && !m_list.selection().isEmpty()) emit openRequested();
}

// Returns true only when the wheel was used. A pointer outside the area, or a delta that does not
// yet yield a notch, returns false and leaves the bar alone.
bool PhotoListView::wheelAt(QPoint globalPointer, int delta) {
    // The list area with its scroll bar beside it.
    QRect area(mapToGlobal(QPoint(0, 0)), size());
    if (m_bar->isVisible()) area = area.united(QRect(m_bar->mapToGlobal(QPoint(0, 0)), m_bar->size()));
    // Strictly inside: the area's edges do not count.
    if (globalPointer.x() <= area.left() || globalPointer.x() >= area.right() ||
        globalPointer.y() <= area.top() || globalPointer.y() >= area.bottom())
        return false;
    const int notches = m_notches.add(delta);
    if (notches == 0) return false;
    // A positive delta scrolls towards the top, one row pitch per notch; the bar limits the value
    // to its range.
    m_bar->setValue(m_bar->value() - notches * grid::kPitchY);
    return true;
}

void PhotoListView::wheelEvent(QWheelEvent* e) {
    // The main window decides by where the pointer is; a wheel over the list gets here first.
    wheelAt(e->globalPosition().toPoint(), e->angleDelta().y());
    // Accepted whatever wheelAt returned, so the event does not travel on to the parent and get
    // handled twice.
    e->accept();
}

bool PhotoListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        wheelAt(w->globalPosition().toPoint(), w->angleDelta().y());
        // Returning true keeps the event from the bar, which would otherwise scroll by its own
        // step as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A new width can change the number of columns, and a new height the scroll range.
    relayout();
}
