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
    setStyleSheet(controlStyle());
    connect(closeButton(), &TQorButton::clicked, this, [this] { reject(); });
}

QString RoundedDialog::controlStyle() {
    return QStringLiteral(R"(
QLabel, QCheckBox { color: #dfe6ee; font-size: 12px; }
QCheckBox::indicator { width: 14px; height: 14px; }
QCheckBox:disabled, QLabel:disabled { color: #7d8794; }
QComboBox, QLineEdit, QTableWidget {
    color: #f2f5f8; background: rgba(8, 14, 24, 170); border: 1px solid rgba(255,255,255,60);
    border-radius: 3px; font-size: 12px; padding: 1px 4px; selection-background-color: #2a8fa0;
}
QLineEdit:disabled { color: #7d8794; background: rgba(8, 14, 24, 90); }
QLineEdit:read-only { background: rgba(255, 255, 255, 18); }
QComboBox QAbstractItemView { color: #f2f5f8; background: #16202e; selection-background-color: #2a8fa0; }
QTableWidget { gridline-color: rgba(255,255,255,40); padding: 0px; }
QToolButton, QPushButton {
    color: #e8edf2; background: rgba(255,255,255,22); border: 1px solid rgba(255,255,255,55);
    border-radius: 3px; font-size: 12px; padding: 2px 6px;
}
QToolButton:hover, QPushButton:hover { background: rgba(92,214,230,60); }
)");
}

void RoundedDialog::showBesideEditor() {
    if (m_editor) {
        const QScreen* screen = m_editor->screen();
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
