#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

// A colour swatch of the properties windows: a small toggle button that shows one colour, a pair
// (text colour framed by its outline colour), a row of colours, a gradient or a picture, under the
// swatch ring. A press emits clicked(); the window decides which swatches are down.
class SwatchButton : public QWidget {
    Q_OBJECT
public:
    enum class Look { Colours, Pair, Gradient, Picture, Dialog };

    explicit SwatchButton(QWidget* parent, QSize size = {22, 22});

    void setColours(const QList<QColor>& colours, Look look = Look::Colours);
    void setPicture(const QImage& picture);
    void setDialogLook(const QString& caption = QString());
    const QList<QColor>& colours() const { return m_colours; }
    bool isDown() const { return m_down; }
    void setDown(bool down);
    // Without the ring: a plain picture of the colours (the gradient preview).
    void setRingShown(bool on) {
        m_ringShown = on;
        update();
    }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Look m_look = Look::Colours;
    QList<QColor> m_colours;
    QImage m_picture;
    QString m_caption;
    QImage m_ring;
    bool m_down = false;
    bool m_hover = false;
    bool m_ringShown = true;
};
