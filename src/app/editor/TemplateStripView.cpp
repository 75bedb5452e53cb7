/*
 * Paints the template strip and turns mouse, wheel and hint events into calls on the
 * TemplateLibrary, which holds the tiles and the scroll offset. Painting, hit testing and hints
 * all take their geometry from tileRect(), so scrolling shifts them together. A left click applies
 * a tile at once, while a right click stores it in m_menuTile for the menu actions to read later.
 * libraryChanged tells listeners when the library has been acted on.
 */
#include "app/editor/TemplateStripView.h"

#include "editor/EditingController.h"
#include "editor/TemplateLibrary.h"
#include "ui/UiPictures.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

using namespace pellucor;

namespace {

constexpr QSize kTile{100, 24};

} // namespace

TemplateStripView::TemplateStripView(TemplateLibrary& library, QWidget* parent)
    : QWidget(parent), m_library(library) {
    setObjectName(QStringLiteral("templateStrip"));
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not follow a plain hover.
    setMouseTracking(true);
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Apply current template"), this, [this] { apply(m_menuTile); });
    m_menu->addAction(QStringLiteral("Rename"), this, [this] {
        if (m_library.rename(m_menuTile)) emit libraryChanged();
        update();
    });
    m_menu->addAction(QStringLiteral("Delete"), this, [this] {
        if (m_library.remove(m_menuTile)) emit libraryChanged();
        update();
    });
    m_menu->addAction(QStringLiteral("Information"), this, [this] { m_library.showInformation(m_menuTile); });
}

QRect TemplateStripView::tileRect(int index) const {
    // With a spacing of 106 and a scroll of 50, tile 2 starts at x = 212 - 50 = 162. Tiles
    // scrolled off to the left get a negative x.
    return QRect(
        QPoint(TemplateLibrary::kTileSpacing * index - m_library.stripScroll, TemplateLibrary::kTileTop),
        kTile);
}

int TemplateStripView::tileAt(QPoint at) const {
    const auto& tiles = m_library.tiles();
    for (int i = 0; i < int(tiles.size()); ++i)
        if (tileRect(i).contains(at)) return i;
    // Reached for points above, below or past the tiles, and for the gaps between them, since a
    // tile is narrower than the spacing.
    return -1;
}

void TemplateStripView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), QColor(44, 49, 60));
    static const QImage normal = uiPicture(QStringLiteral("template_tile"));
    static const QImage current = uiPicture(QStringLiteral("template_tile_selected"));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (const TemplateTile& tile : m_library.tiles()) {
        // Painting places a tile by its own index while tileAt() goes by position in tiles(), so
        // the two must agree for clicks to hit the tile that is drawn.
        const QRect r = tileRect(tile.index);
        if (!r.intersects(e->rect())) continue;
        p.drawImage(r.topLeft(), tile.selected ? current : normal);
        const QRect label(r.left() + 25, r.top() + 5, 70, 17);
        p.setPen(QColor(0x44, 0x44, 0x44));
        p.drawText(label, Qt::AlignCenter, fm.elidedText(tile.name, Qt::ElideRight, label.width()));
    }
}

void TemplateStripView::apply(int index) {
    if (index < 0) return;
    m_library.apply(index);
    update();
    emit libraryChanged();
}

void TemplateStripView::openTileMenu(int index, QPoint globalAt) {
    if (index < 0) return;
    // Set before the popup because popup() returns at once and the chosen action reads the index
    // afterwards.
    m_menuTile = index;
    m_menu->popup(globalAt);
}

void TemplateStripView::mousePressEvent(QMouseEvent* e) {
    const int index = tileAt(e->position().toPoint());
    if (index < 0) return;
    if (e->button() == Qt::LeftButton)
        apply(index);
    else if (e->button() == Qt::RightButton)
        openTileMenu(index, e->globalPosition().toPoint());
}

void TemplateStripView::mouseMoveEvent(QMouseEvent* e) {
    setCursor(tileAt(e->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TemplateStripView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int index = tileAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), m_library.tiles()[std::size_t(index)].fileName, this,
                               tileRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void TemplateStripView::wheelEvent(QWheelEvent* e) {
    // Falls back to the horizontal delta, so a sideways wheel or touchpad scrolls the strip too.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    const int content = int(m_library.tiles().size()) * TemplateLibrary::kTileSpacing;
    m_notches.addNotches(delta, [this, content](int notch) {
        // The offset stays between 0 and the overhang: ten tiles at 106 in an 800 wide strip allow
        // up to 260, while five tiles fit and hold it at 0.
        m_library.stripScroll = std::clamp(m_library.stripScroll + EditingController::wheelScrollStep(notch),
                                           0, std::max(0, content - width()));
    });
    update();
    e->accept();
}

void TemplateStripView::resizeEvent(QResizeEvent*) {
    m_library.stripWidth = width();
}
