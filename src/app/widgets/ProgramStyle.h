#pragma once

#include <QPalette>
#include <QRgb>
#include <QString>

// The one look of every window of the program (pellucor::look's colours): the Fusion style with
// the dark palette, and the style sheet the properties windows were drawn with, for the whole
// application, so message boxes, file and colour dialogs and the tool windows belong to the same
// program as the main window and the editor.
QPalette programPalette();
QString programStyleSheet();
// Sets the style, the palette and the style sheet on the application; before any window.
void applyProgramStyle();
// "#rrggbb" of a colour of the look, for a window's own style sheet.
QString styleColour(QRgb colour);
