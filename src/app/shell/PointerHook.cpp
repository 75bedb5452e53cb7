/*
 * Keeps the last known screen position of the pointer by filtering events on the application
 * object. The position comes from move, press, release, double-click and wheel events, and each
 * event is then passed on through the base class.
 */
#include "app/shell/PointerHook.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {
PointerHook* g_hook = nullptr;
}

PointerHook::PointerHook(QObject* parent) : QObject(parent) {
    // The most recently constructed hook is the one instance() returns.
    g_hook = this;
    QCoreApplication::instance()->installEventFilter(this);
}

PointerHook::~PointerHook() {
    // The application object may already be gone when the hook is destroyed.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    // A newer hook may have taken the slot, which must then stay set.
    if (g_hook == this) g_hook = nullptr;
}

PointerHook* PointerHook::instance() {
    return g_hook;
}

bool PointerHook::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Wheel:
        m_last = static_cast<QWheelEvent*>(event)->globalPosition().toPoint();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
