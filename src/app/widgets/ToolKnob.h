#pragma once

#include <QWidget>

// The photo tools' knob: a track with a knob whose left edge the user drags between two positions (the tools'
// knob formulas work on that left edge). It tells where the knob is dragged and when it is let go; the window
// sets where it sits.
class ToolKnob : public QWidget {
    Q_OBJECT
public:
    ToolKnob(int minLeft, int maxLeft, int knobWidth, QWidget* parent = nullptr);

    int knobLeft() const { return m_left; }
    void setKnobLeft(int left);
    int minLeft() const { return m_min; }
    int maxLeft() const { return m_max; }
    // The knob's rectangle in widget pixels.
    QRect knobRect() const;
    QSize sizeHint() const override;

signals:
    void knobDragged(int left);
    void knobReleased(int left);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_min, m_max, m_knobWidth;
    int m_left;
    int m_grab = -1; // pointer x minus knob left while dragging
};
