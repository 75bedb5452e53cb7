#include "editor/WatermarkPanelView.h"

#include "editor/LibraryGrid.h"
#include "editor/WatermarkPanel.h"
#include "ui/UiPictures.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor::fromRgb(WatermarkPanel::kEmptyColour));
        if (m_panel.count() == 0) return;
        static const QImage plain = uiPicture(QStringLiteral("library_tile"));
        static const QImage selected = uiPicture(QStringLiteral("library_tile_selected"));
        const auto [first, end] =
            LibraryGrid::paintedTiles(e->rect().top(), e->rect().bottom(), m_panel.count());
        for (int index = first; index < end; ++index)
            p.drawImage(LibraryGrid::tilePosition(index), m_panel.tile(index, plain, selected));
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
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
    setWidget(new Grid(panel, this));
    libraryChanged();
}

void WatermarkPanelView::libraryChanged() {
    widget()->resize(WatermarkPanel::kColumns * WatermarkPanel::kPitch + WatermarkPanel::kMargin,
                     m_panel.listHeight(viewport()->height()));
    widget()->update();
}

void WatermarkPanelView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    libraryChanged();
}
