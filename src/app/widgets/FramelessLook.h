#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

class QLabel;
class QMouseEvent;
class QWidget;
class TQorButton;

// What the small frameless windows with a background picture share (the properties windows, the
// resize and rename dialogs): a title and a close button in the top 32 pixels, the picture (or a
// dark fill) over the whole window, corners cut round, and dragging by the background. The window
// owns one and forwards its paint, resize and mouse events.
class FramelessLook {
public:
    // width: the window's (fixed) width, which places the title and the close button.
    FramelessLook(QWidget& window, int width, const QString& background, const QString& title,
                  const QString& closeName);

    TQorButton* closeButton() const { return m_close; }

    void paint();
    // Cuts the corners with a quarter ellipse of the radius.
    void roundCorners(double radius);
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void mouseRelease() { m_dragging = false; }

private:
    QWidget& m_window;
    QImage m_background;
    QLabel* m_title = nullptr;
    TQorButton* m_close = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
