#pragma once

#include "shell/WheelNotches.h"

#include <QImage>
#include <QWidget>

class QMenu;
class QScrollBar;

namespace pellucor {
class PhotoList;
}

// The photo list as a grid of tiles (pellucor::grid geometry): only the visible rows plus two
// are painted, thumbnails fill in as their tasks finish. The list area is this widget; its
// 19-pixel scroll bar is a sibling the main window places over the area's right edge.
class PhotoListView : public QWidget {
    Q_OBJECT
public:
    PhotoListView(pellucor::PhotoList& list, QWidget* parent);

    QScrollBar* scrollBar() const { return m_bar; }
    // The grid surface's top above the area (positive when scrolled down).
    int scrollOffset() const;
    int columns() const;
    int gridHeight() const;
    // Sets the scroll range from the grid height; after adding, removing and resizing.
    void relayout();
    // The context menu of a tile (Properties..., Remove, Clear).
    QMenu* contextMenu() const { return m_menu; }
    // Whether the left button is held on the grid (shared with the editor's drag handling).
    static bool buttonHeld();

    // Wheel rule of the main window: whole notches move the bar by whole rows, and only while
    // the pointer is strictly inside the area. Returns whether it scrolled.
    bool wheelAt(QPoint globalPointer, int delta);

signals:
    void openRequested();
    void propertiesRequested();
    void removeRequested();
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A wheel over the scroll bar follows the list's rule, not the bar's own line steps.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void file_list_showPaint(QPainter& p);
    void file_list_showMouseDown(QMouseEvent* e);
    void file_list_showMouseUp(QMouseEvent* e);
    QPoint surfacePoint(QPoint widgetPoint) const;

    pellucor::PhotoList& m_list;
    QScrollBar* m_bar = nullptr;
    QMenu* m_menu = nullptr;
    QImage m_tileNormal;
    QImage m_tileCurrent;
    pellucor::WheelNotches m_notches;
};
