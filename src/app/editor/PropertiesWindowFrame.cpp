/*
 * Gives a tool window its frameless look, its place next to the editor and a Ctrl+Z that undoes in
 * the editor. Painting, rounding and dragging are handed to m_look; undo and closing go to the
 * controller. showBeside keeps the opening place as a property on the editor window, so windows
 * built on this class with the same editor read the same one. A subclass calls watchForUndo once
 * its controls exist.
 */
#include "app/editor/PropertiesWindowFrame.h"

#include "app/widgets/TQorButton.h"
#include "editor/EditingController.h"
#include "editor/PropertiesWindowPlace.h"
#include "ui/UiPictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace {
// The editor window carries the place both properties windows share, once chosen.
constexpr const char* kSharedPlace = "pellucorPropertiesPlace";
constexpr int kCornerRadius = 5;

} // namespace

// Without an editor to stay above, the window asks to be on top of everything.
PropertiesWindowFrame::PropertiesWindowFrame(pellucor::EditingController& controller, QWidget* editorWindow,
                                             QSize size, const QString& background, const QString& title)
    : QWidget(editorWindow, editorWindow ? Qt::Tool | Qt::FramelessWindowHint
                                         : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_controller(controller), m_editor(editorWindow),
      m_look(*this, size.width(), background, title, QStringLiteral("QorButton1")) {
    setFixedSize(size);
    // Colours and controls come from the program's one style sheet; the windows' text is small.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setFocusPolicy(Qt::StrongFocus);
    connect(closeButton(), &TQorButton::clicked, this, [this] { closeClicked(); });
}

void PropertiesWindowFrame::closeClicked() {
    hide();
    m_controller.closePropertiesWindows();
}

void PropertiesWindowFrame::showBeside() {
    QPoint place;
    const QVariant shared = m_editor ? m_editor->property(kSharedPlace) : QVariant();
    if (shared.isValid()) {
        place = shared.toPoint();
    } else if (m_editor) {
        const QScreen* screen = m_editor->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        place = pellucor::propertiesWindowPlace(m_editor->frameGeometry(), area, size());
        // Stored once: a later drag is not written back, so the next showBeside returns the window
        // here.
        m_editor->setProperty(kSharedPlace, place);
    } else {
        place = pos();
    }
    move(place);
    show();
    raise();
}

void PropertiesWindowFrame::watchForUndo() {
    installEventFilter(this);
    // findChildren sees only the controls that exist now, at any depth; one added later keeps its
    // own Ctrl+Z.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool PropertiesWindowFrame::isUndoKey(const QKeyEvent* e) {
    // Shift does not matter, so Ctrl+Shift+Z counts too; Alt or Meta rules it out.
    return e->key() == Qt::Key_Z && (e->modifiers() & Qt::ControlModifier) &&
           !(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
}

bool PropertiesWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    // The text controls keep an undo of their own under Ctrl+Z; here it belongs to the editor.
    if (event->type() == QEvent::ShortcutOverride && isUndoKey(static_cast<QKeyEvent*>(event))) {
        // Accepting makes Qt send the keys on as an ordinary key press instead of firing a
        // shortcut; the KeyPress branch below then runs the undo.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isUndoKey(static_cast<QKeyEvent*>(event))) {
        m_controller.undoStep();
        // Returning true keeps the press from the control and from keyPressEvent, so one press
        // undoes one step.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PropertiesWindowFrame::keyPressEvent(QKeyEvent* e) {
    if (isUndoKey(e)) {
        m_controller.undoStep();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PropertiesWindowFrame::paintEvent(QPaintEvent*) {
    m_look.paint();
}

void PropertiesWindowFrame::resizeEvent(QResizeEvent*) {
    m_look.roundCorners(kCornerRadius);
}

void PropertiesWindowFrame::mousePressEvent(QMouseEvent* e) {
    m_look.mousePress(e);
}

void PropertiesWindowFrame::mouseMoveEvent(QMouseEvent* e) {
    m_look.mouseMove(e);
}

void PropertiesWindowFrame::mouseReleaseEvent(QMouseEvent*) {
    m_look.mouseRelease();
}
