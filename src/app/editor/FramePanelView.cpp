/*
 * Puts a row of category buttons over a scrolling grid of frame tiles, both driven by the frame
 * panel. A category click or a tile press goes to the panel first; only when the panel accepts it
 * are the widgets refreshed and frameChanged emitted. The grid's height depends on the viewport,
 * so sync() runs again at each viewport resize.
 */
#include "app/editor/FramePanelView.h"

#include "app/editor/LibraryTiles.h"
#include "app/widgets/TQorButton.h"
#include "editor/FramePanel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

// The list is 230 pixels wide: three tile columns and the strip right of them.
constexpr int kListWidth = 230;

// Holds no selection of its own: it reads the panel at each paint and signals through its owner.
class FrameGrid : public QWidget {
public:
    FrameGrid(FramePanel& panel, FramePanelView* owner) : QWidget(nullptr), m_panel(panel), m_owner(owner) {
        setObjectName(QStringLiteral("frameGrid"));
        setCursor(Qt::PointingHandCursor);
    }
    // The selected tile as last painted.
    int painted = -1;

protected:
    void paintEvent(QPaintEvent* e) override {
        painted = m_panel.selected();
        paintLibraryTiles(this, e, m_panel);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        // A refused press changes nothing, so it neither repaints nor signals.
        if (!m_panel.press(e->button(), at.x(), at.y())) return;
        update();
        emit m_owner->frameChanged();
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_panel.release(); }

private:
    FramePanel& m_panel;
    FramePanelView* m_owner;
};

} // namespace

FramePanelView::FramePanelView(FramePanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel) {
    setObjectName(QStringLiteral("framePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    static const char* pictures[] = {"frames_basic", "frames_cute", "frames_color", "frames_texture",
                                     "frames_torn"};
    for (int k = 0; k < FramePanel::kCategories; ++k) {
        TQorButton* b =
            TQorButton::withPicture(this, QString::fromLatin1(pictures[k]), FramePanel::categoryName(k));
        m_buttons[std::size_t(k)] = b;
        row->addWidget(b);
        connect(b, &TQorButton::clicked, this, [this, k] {
            if (!m_panel.switchCategory(k)) return;
            sync();
            // Scrolled to the top after sync(), when the grid already has the new category's
            // height.
            m_list->verticalScrollBar()->setValue(0);
            emit frameChanged();
        });
    }
    row->addStretch();
    column->addLayout(row);

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("frameList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport takes the grid's empty colour, so space the grid leaves uncovered looks the
    // same.
    m_list->viewport()->setStyleSheet(
        QStringLiteral("background: %1;").arg(QColor::fromRgb(LibraryGrid::kEmptyColour).name()));
    // The grid is made without a parent because setWidget() takes ownership; followDesign() casts
    // the widget back, so it must stay a FrameGrid.
    m_list->setWidget(new FrameGrid(panel, this));
    column->addWidget(m_list, 1);
    m_list->viewport()->installEventFilter(this);
    sync();
}

QWidget* FramePanelView::grid() const {
    return m_list->widget();
}

bool FramePanelView::eventFilter(QObject* watched, QEvent* e) {
    // The event is still passed on, so the scroll area handles its own resize as usual.
    if (watched == m_list->viewport() && e->type() == QEvent::Resize) sync();
    return QWidget::eventFilter(watched, e);
}

void FramePanelView::followDesign() {
    auto* g = static_cast<FrameGrid*>(grid());
    // Repaints only when the selection differs from the tile last painted: painted 3 and selected
    // 5 repaints, 3 and 3 does not.
    if (g->painted != m_panel.selected()) g->update();
}

void FramePanelView::showing() {
    // The panel goes first, since sync() reads the category and height from it.
    m_panel.showing();
    sync();
}

void FramePanelView::sync() {
    for (int k = 0; k < FramePanel::kCategories; ++k)
        m_buttons[std::size_t(k)]->setEnabled(m_panel.categoryEnabled(k));
    grid()->resize(kListWidth, m_panel.listHeight(m_list->viewport()->height()));
    // Needed besides the resize: two categories of equal height would otherwise leave the old
    // tiles on screen.
    grid()->update();
}
