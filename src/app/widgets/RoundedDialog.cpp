/*
 * A frameless modal dialog that leaves its painting, corner cutting and dragging to m_look by
 * handing on its own events. Derived dialogs call showBesideEditor(), which places the window
 * before showing it.
 */
#include "app/widgets/RoundedDialog.h"

#include "app/widgets/TQorButton.h"
#include "editor/PropertiesWindowPlace.h"
#include "ui/UiPictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace {
// The corner ellipse is 5 × 5 pixels.
constexpr qreal kCornerRadius = 2.5;
} // namespace

RoundedDialog::RoundedDialog(QWidget* editorWindow, QSize size, const QString& background,
                             const QString& title, bool stayOnTop)
    : QDialog(editorWindow, Qt::Dialog | Qt::FramelessWindowHint |
                                (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      m_editor(editorWindow), m_look(*this, size.width(), background, title, QStringLiteral("closeButton")) {
    setFixedSize(size);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    // Colours and controls come from the program's one style sheet; the windows' text is small.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    // reject() is virtual, so a derived dialog that overrides it also handles the close button.
    connect(closeButton(), &TQorButton::clicked, this, [this] { reject(); });
}

void RoundedDialog::showBesideEditor() {
    if (m_editor) {
        const QScreen* screen = m_editor->screen();
        // Without a screen, a 1920 × 1080 area at the origin is assumed, so the place can still be
        // worked out. Without an editor window the dialog is not moved at all.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        move(pellucor::propertiesWindowPlace(m_editor->frameGeometry(), area, size()));
    }
    show();
    raise();
    activateWindow();
}

void RoundedDialog::paintEvent(QPaintEvent*) {
    m_look.paint();
}

// The cut depends on the window's size, so it is made again whenever that changes.
void RoundedDialog::resizeEvent(QResizeEvent*) {
    m_look.roundCorners(kCornerRadius);
}

void RoundedDialog::mousePressEvent(QMouseEvent* e) {
    m_look.mousePress(e);
}

void RoundedDialog::mouseMoveEvent(QMouseEvent* e) {
    m_look.mouseMove(e);
}

void RoundedDialog::mouseReleaseEvent(QMouseEvent*) {
    m_look.mouseRelease();
}
