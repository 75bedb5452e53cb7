#pragma once

#include <QPoint>
#include <QWidget>

// The floating toolbar over the photo view that opens the local brush: a handle at the top to
// drag it by (it stays within the photo view) and the three modes, top to bottom mosaic, colour,
// blur.
class BrushToolbar : public QWidget {
    Q_OBJECT
public:
    explicit BrushToolbar(QWidget* photoView);

signals:
    // 1 blur, 2 mosaic, 3 colour (the local brush's modes).
    void brushRequested(int mode);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static constexpr int kHandleHeight = 27;
    bool m_dragging = false;
    QPoint m_pressedAt; // in the photo view's coordinates
};
