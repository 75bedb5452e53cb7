#include "app/widgets/DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace {

// A window a person can see and work in: no menu, tool tip or splash picture.
bool canOwn(const QWidget* w, const QWidget* exclude) {
    if (!w || w == exclude || !w->isVisible() || w->isMinimized()) return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !w->testAttribute(Qt::WA_DontShowOnScreen);
    }
}

// Which visible window lies on top when nothing is active: one that stays on top, then a dialog,
// then any other.
int stackingRank(const QWidget* w) {
    if (w->windowFlags() & Qt::WindowStaysOnTopHint) return 2;
    return w->windowType() == Qt::Dialog ? 1 : 0;
}

} // namespace

QWidget* dialogOwner(QWidget* fallback, const QWidget* exclude) {
    if (QWidget* modal = QApplication::activeModalWidget(); canOwn(modal, exclude)) return modal;
    if (QWidget* active = QApplication::activeWindow(); canOwn(active, exclude)) return active;
    if (fallback && canOwn(fallback->window(), exclude)) return fallback->window();
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (canOwn(w, exclude) && (!top || stackingRank(w) > stackingRank(top))) top = w;
    return top;
}

QWidget* attachToOwner(QWidget& window, QWidget* fallback) {
    QWidget* owner = dialogOwner(fallback, &window);
    window.winId(); // the native window that carries the transient hint
    if (QWindow* handle = window.windowHandle()) {
        if (owner) owner->winId();
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    }
    return owner;
}

int execOverOwner(QDialog& dialog, QWidget* fallback) {
    attachToOwner(dialog, fallback);
    return dialog.exec();
}
