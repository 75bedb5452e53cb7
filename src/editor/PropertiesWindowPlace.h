#pragma once

// Where the properties windows go the first time one opens: to the right of the editor when the
// screen has room there, else over the editor's right side panel. Both windows then share it.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace pellucor {

// editor: the editor window's frame on the screen; screen: the screen's available area;
// window: the properties window's size; panelTop: the side panels' top inside the editor.
QPoint propertiesWindowPlace(const QRect& editor, const QRect& screen, QSize window, int panelTop = 96);

} // namespace pellucor
