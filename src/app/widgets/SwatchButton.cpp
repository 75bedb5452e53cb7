/*
 * Paints a swatch in two layers: the content chosen by m_look, clipped to a rounded box, and over
 * it a ring that shows the state. The setters store what to draw and ask for a repaint. A click
 * only emits clicked(); m_down changes through setDown() alone, so the owner must call it for the
 * ring to show a choice.
 */
#include "app/widgets/SwatchButton.h"

#include "ui/UiPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SwatchButton::SwatchButton(QWidget* parent, QSize size)
    : QWidget(parent), m_ring(pellucor::uiPicture(QStringLiteral("swatch_ring"))) {
    resize(size);
    setCursor(Qt::PointingHandCursor);
}

// Look::Pair and Look::Gradient need exactly two colours; with another number the inside stays
// empty.
void SwatchButton::setColours(const QList<QColor>& colours, Look look) {
    m_colours = colours;
    m_look = look;
    update();
}

void SwatchButton::setPicture(const QImage& picture) {
    m_picture = picture;
    m_look = Look::Picture;
    update();
}

void SwatchButton::setDialogLook(const QString& caption) {
    m_caption = caption;
    m_look = Look::Dialog;
    update();
}

void SwatchButton::setDown(bool down) {
    if (m_down == down) return;
    m_down = down;
    update();
}

void SwatchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath clip;
    clip.addRoundedRect(box, 3, 3);
    p.save();
    p.setClipPath(clip);
    switch (m_look) {
    case Look::Colours: {
        // The colours share the box evenly: a 22 pixel swatch has a box of 18, so three colours
        // get strips of 6 at x 2, 8 and 14. An empty list draws no strip.
        const int n = std::max<int>(1, int(m_colours.size()));
        for (int i = 0; i < m_colours.size(); ++i) {
            const qreal w = box.width() / n;
            // The extra half pixel laps under the next strip, so no light seam shows between
            // antialiased edges; the clip cuts it off at the right end.
            p.fillRect(QRectF(box.left() + i * w, box.top(), w + 0.5, box.height()), m_colours[i]);
        }
        break;
    }
    case Look::Pair:
        if (m_colours.size() == 2) {
            // The second colour fills the box and the first covers its middle, leaving a 4 pixel
            // frame: 10 of 18 pixels in a 22 pixel swatch.
            p.fillRect(box, m_colours[1]);
            p.fillRect(box.adjusted(4, 4, -4, -4), m_colours[0]);
        }
        break;
    case Look::Gradient:
        if (m_colours.size() == 2) {
            QLinearGradient g(box.topLeft(), box.topRight());
            g.setColorAt(0, m_colours[0]);
            g.setColorAt(1, m_colours[1]);
            p.fillRect(box, g);
        }
        break;
    case Look::Picture:
        p.drawImage(box, m_picture);
        break;
    case Look::Dialog: {
        QConicalGradient g(box.center(), 0);
        // Red stands at both ends, so the circle closes without a visible edge.
        const QColor wheel[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
        for (int i = 0; i < 7; ++i)
            g.setColorAt(i / 6.0, wheel[i]);
        p.fillRect(box, g);
        if (!m_caption.isEmpty()) {
            // A dark veil keeps the white caption readable over the bright colours.
            p.fillRect(box, QColor(0, 0, 0, 120));
            p.setPen(Qt::white);
            QFont f = font();
            f.setPixelSize(11);
            f.setBold(true);
            p.setFont(f);
            p.drawText(box, Qt::AlignCenter, m_caption);
        }
        break;
    }
    }
    // Ends the clip; otherwise the ring, which reaches outside the box, would be cut off.
    p.restore();
    if (!m_ringShown) return;
    // The ring strip (normal, hover, pressed, disabled) fits square swatches; longer ones get
    // the same ring drawn to their size.
    const int frame = !isEnabled() ? 3 : m_down ? 2 : m_hover ? 1 : 0;
    if (!m_ring.isNull() && width() == height()) {
        // Disabled goes before down, and down before hover. In a strip 88 pixels wide a frame is
        // 22, so a swatch that is down takes its ring from x 44.
        const int fw = m_ring.width() / 4;
        p.drawImage(QRectF(rect()), m_ring, QRectF(frame * fw, 0, fw, m_ring.height()));
        return;
    }
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setBrush(Qt::NoBrush);
    if (frame == 2) {
        p.setPen(QPen(Qt::white, 2.5));
        p.drawRoundedRect(ring, 4, 4);
        p.setPen(QPen(QColor(92, 214, 230), 1));
        p.drawRoundedRect(ring.adjusted(-1, -1, 1, 1), 5, 5);
    } else {
        p.setPen(QPen(frame == 1 ? QColor(Qt::white) : QColor(0, 0, 0, frame == 3 ? 40 : 110), 1.5));
        p.drawRoundedRect(ring, 4, 4);
    }
}

void SwatchButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void SwatchButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void SwatchButton::mousePressEvent(QMouseEvent* e) {
    // The press does nothing itself; accepting it keeps it from the parent widget.
    if (e->button() == Qt::LeftButton) e->accept();
}

void SwatchButton::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the swatch cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
