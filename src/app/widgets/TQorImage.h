#pragma once

#include <QImage>
#include <QWidget>

// A picture that reports the pointer entering and leaving it, and presses on it (the welcome and
// tool windows drag themselves by their background picture).
class TQorImage : public QWidget {
    Q_OBJECT
public:
    explicit TQorImage(QWidget* parent = nullptr);

    // Sizes the control to the picture.
    void setPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    QSize sizeHint() const override;

signals:
    void pointerEntered();
    void pointerLeft();
    void pressed(QMouseEvent* event);
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage m_picture;
};
