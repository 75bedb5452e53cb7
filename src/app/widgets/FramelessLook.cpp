/*
 * Draws and moves a window that has no system frame: a background, a 32-pixel title strip with a
 * close button, rounded corners and dragging. It handles no events itself; the window passes its
 * paint and mouse events on to these methods. The title and the button are children of the window,
 * which deletes them.
 */
#include "app/widgets/FramelessLook.h"

#include "app/widgets/TQorButton.h"
#include "ui/UiPictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

FramelessLook::FramelessLook(QWidget& window, int width, const QString& background, const QString& title,
                             const QString& closeName)
    : m_window(window), m_background(pellucor::uiScreenPicture(background)) {
    m_title = new QLabel(title, &window);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold; color: white;"));
    m_title->setGeometry(12, 0, width - 60, 32);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_close = new TQorButton(&window);
    m_close->setObjectName(closeName);
    m_close->setPicture(pellucor::uiScreenPicture(QStringLiteral("close_small")));
    m_close->setHint(QObject::tr("Close"));
    // Six pixels from the right edge and centred in the strip: a 20 × 20 button in a window 400
    // wide lands at (374, 6).
    m_close->move(width - m_close->width() - 6, (32 - m_close->height()) / 2);
}

void FramelessLook::paint() {
    QPainter p(&m_window);
    if (!m_background.isNull())
        p.drawImage(m_window.rect(), m_background);
    else
        p.fillRect(m_window.rect(), QColor(24, 30, 42));
}

void FramelessLook::roundCorners(double radius) {
    // The mask is cut from the present size, so it must be made again after a resize.
    QPainterPath path;
    path.addRoundedRect(QRectF(m_window.rect()), radius, radius);
    m_window.setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void FramelessLook::mousePress(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The window manager moves the window where it can (Wayland too); else it follows by hand.
    if (m_window.windowHandle() && m_window.windowHandle()->startSystemMove()) return;
    m_dragging = true;
    // Keeps the grabbed point under the pointer: pressed at (510, 320) with the window at (500,
    // 300), the offset is (10, 20), and a pointer at (610, 330) puts the window at (600, 310).
    m_dragOffset = e->globalPosition().toPoint() - m_window.pos();
}

void FramelessLook::mouseMove(QMouseEvent* e) {
    if (m_dragging) m_window.move(e->globalPosition().toPoint() - m_dragOffset);
}
