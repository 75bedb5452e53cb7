/*
 * Answers whether a compositing manager is present by asking the X server who owns its selection.
 * A failed step counts as no compositing.
 */
#include "app/shell/Compositing.h"

#include <QGuiApplication>

#ifdef PELLUCOR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

bool platformHasCompositing() {
    // Platforms other than xcb are taken to composite without being asked.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
#ifdef PELLUCOR_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const std::string name = "_NET_WM_CM_S0";
    // The 1 looks the name up without creating it, so an unknown name yields XCB_ATOM_NONE. The
    // caller must free each xcb reply.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom) return false;
    const xcb_atom_t a = atom->atom;
    std::free(atom);
    if (a == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
    if (!owner) return false;
    const bool has = owner->owner != XCB_NONE;
    std::free(owner);
    return has;
#else
    return false;
#endif
}
