#pragma once

#include "shell/WheelNotches.h"

#include <QImage>
#include <QWidget>

namespace pellucor {
class EditingController;
}

// The editor's photo view: paints what the core's photo view renders for its client area (only
// what is visible, at the screen's pixel ratio) and forwards pointer, wheel and size events to the
// editing controller. The cursor is the one the layer under the pointer asks for.
class EditorPhotoView : public QWidget {
    Q_OBJECT
public:
    explicit EditorPhotoView(pellucor::EditingController& controller, QWidget* parent = nullptr);

    // Photo pixels changed inside photoRect: repaint the part of the view that shows them.
    void photoChanged(const QRect& photoRect);
    // The last rendering (device pixels), for tests and the tour.
    const QImage& lastFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void followCursor(QPoint at);

    pellucor::EditingController& m_controller;
    pellucor::WheelNotches m_notches;
    QImage m_frame;
};
