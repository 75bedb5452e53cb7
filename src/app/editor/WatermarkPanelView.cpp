/*
 * Shows the image watermark library as a scrolled grid of tiles. The scroll area holds one Grid
 * widget, which leaves drawing to paintLibraryTiles and passes mouse presses and releases to the
 * shared WatermarkPanel.
 */
#include "app/editor/WatermarkPanelView.h"

#include "app/editor/LibraryTiles.h"
#include "editor/WatermarkPanel.h"

#include <QMouseEvent>

using namespace pellucor;

namespace {

class Grid : public QWidget {
public:
    Grid(WatermarkPanel& panel, WatermarkPanelView* owner)
        : QWidget(nullptr), m_panel(panel), m_owner(owner) {
        setObjectName(QStringLiteral("watermarkGrid"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* e) override { paintLibraryTiles(this, e, m_panel); }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        // A null result means that no layer was added: the grid is repainted either way, but
        // layerAdded goes out only after an addition.
        const bool added = m_panel.press(e->button(), at.x(), at.y()) != nullptr;
        update();
        if (added) emit m_owner->layerAdded();
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_panel.release(); }

private:
    WatermarkPanel& m_panel;
    WatermarkPanelView* m_owner;
};

} // namespace

WatermarkPanelView::WatermarkPanelView(WatermarkPanel& panel, QWidget* parent)
    : QScrollArea(parent), m_panel(panel) {
    setObjectName(QStringLiteral("watermarkPanel"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the grid. This must come before libraryChanged, which
    // works on widget().
    setWidget(new Grid(panel, this));
    libraryChanged();
}

void WatermarkPanelView::libraryChanged() {
    widget()->resize(LibraryGrid::kColumns * LibraryGrid::kPitch + LibraryGrid::kMargin,
                     m_panel.listHeight(viewport()->height()));
    widget()->update();
}

void WatermarkPanelView::resizeEvent(QResizeEvent* e) {
    // The base class goes first, because libraryChanged computes the grid's height from the
    // viewport's.
    QScrollArea::resizeEvent(e);
    libraryChanged();
}
