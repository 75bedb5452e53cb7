#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace pellucor {

// A picture of the program's own look (assets/README.md lists them): "nav_text",
// "tile_current", "welcome_2", "cursor_44", … A missing name gives a null picture.
QImage uiPicture(const QString& name);
// The same picture drawn for a screen of the given device pixel ratio: above 1, the drawing with
// twice the pixels each way (its devicePixelRatio 2, so it covers the same logical size and a
// painter scales it down smoothly for 150 %); otherwise, or when there is none, uiPicture(name).
QImage uiPicture(const QString& name, double devicePixelRatio);
// uiPicture at the highest device pixel ratio of the screens the program shows on.
QImage uiScreenPicture(const QString& name);
// Every name, sorted (the 1x names only).
QStringList uiPictureNames();

} // namespace pellucor
