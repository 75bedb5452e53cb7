#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace pellucor {

// A picture of the program's own look (assets/README.md lists them): "nav_text",
// "tile_current", "welcome_2", "cursor_44", … A missing name gives a null picture.
QImage uiPicture(const QString& name);
// Every name, sorted.
QStringList uiPictureNames();

} // namespace pellucor
