#pragma once

#include "adjustments/CropTool.h"

#include <QImage>
#include <QWidget>

// The crop tool's view: the working photo fitted to the widget, dimmed, with the crop box
// showing the undimmed photo, its lime outline, the thirds and the grips; pointer drags go to the
// tool in photo pixels. The fitted pictures are made once per size, so a frame is two copies.
class CropView : public QWidget {
    Q_OBJECT
public:
    explicit CropView(pellucor::CropTool& tool, QWidget* parent = nullptr);

    // The working photo (or a reduced copy of it) and the working photo's size in pixels.
    void setPhoto(const QImage& display, QSize working);
    // View pixels per working-photo pixel, and the mapping both ways.
    double zoom() const { return m_zoom; }
    QPointF toPhoto(QPointF viewPoint) const;
    QPointF toView(QPointF photoPoint) const;
    QRectF boxInView() const;

signals:
    // The box or the hint changed through the pointer.
    void boxChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void fit();

    pellucor::CropTool& m_tool;
    QImage m_display;
    QSize m_working;
    double m_zoom = 1;
    QPointF m_origin;       // view position of the photo's top-left corner
    QImage m_bright, m_dim; // the fitted photo at device pixels, and dimmed over the ground
};
