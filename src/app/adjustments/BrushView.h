#pragma once

#include "adjustments/LocalBrush.h"

#include <QImage>
#include <QWidget>

// The brush window's view: the brushed picture at the zoom, painted only where it changed; the
// left button paints, the right button drags the view, the wheel zooms; over the view the system
// cursor gives way to a circle of the brush's size.
class BrushView : public QWidget {
    Q_OBJECT
public:
    BrushView(pellucor::LocalBrush& brush, pellucor::BrushSettings& settings, QWidget* parent = nullptr);

    double scale() const { return m_settings.zoom / 100.0; }
    // The view position of the picture's top-left corner; view and picture pixels both ways.
    QPoint origin() const;
    QPoint toPicture(QPointF viewPoint) const;
    QPointF toView(QPointF picturePoint) const;
    // The zoom changed (or the picture): scroll kept in range, everything repainted.
    void zoomChanged();
    // Picture pixels changed: their part of the view is repainted.
    void pictureChanged(const QRect& pictureRect);
    // Where the brush circle is (view pixels), or a null point when the pointer is away.
    QPoint cursorPoint() const { return m_cursor; }

signals:
    // A stroke ended (the undo copy is kept): the window may enable its buttons.
    void strokeEnded();
    // A wheel notch: +1 away from the user, −1 toward.
    void wheelNotch(int direction);
    void resized();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QRect cursorRect(QPoint at) const;
    void moveCursor(QPoint at);
    QSize canvasSize() const;
    void clampScroll();

    pellucor::LocalBrush& m_brush;
    pellucor::BrushSettings& m_settings;
    QPoint m_scroll;   // canvas pixel at the view's top-left when the canvas is larger
    QPoint m_dragFrom; // right-button drag: where it began, and the scroll then
    QPoint m_dragScroll;
    bool m_panning = false;
    QPoint m_cursor;
    int m_wheel = 0; // eighths of a degree not yet a whole notch
    QImage m_buffer;
};
