#pragma once

#include "shell/WheelNotches.h"

#include <QWidget>

class QMenu;

namespace pellucor {
class TemplateLibrary;
}

// The template strip: one 100 × 24 tile per template at 106 × n, the selected one in the current
// tile picture, each with its name (cut with an ellipsis) and its file name as hint. A click
// applies the template; the right button opens the tile menu.
class TemplateStripView : public QWidget {
    Q_OBJECT
public:
    TemplateStripView(pellucor::TemplateLibrary& library, QWidget* parent = nullptr);

    int tileAt(QPoint at) const;
    QRect tileRect(int index) const;
    // "Apply current template", "Rename", "Delete", "Information"; acts on menuTile().
    QMenu* tileMenu() const { return m_menu; }
    int menuTile() const { return m_menuTile; }
    void openTileMenu(int index, QPoint globalAt);

signals:
    // A tile was applied, renamed, deleted or imported: the strip changed.
    void libraryChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void apply(int index);

    pellucor::TemplateLibrary& m_library;
    pellucor::WheelNotches m_notches;
    QMenu* m_menu = nullptr;
    int m_menuTile = -1;
};
