/*
 * Answers name and count queries from the photo list; without one there are no names, though
 * photoCount can still supply a count.
 */
#include "editor/PhotoListLink.h"

#include "shell/PhotoList.h"

namespace pellucor {

QStringList PhotoListLink::photoNames() const {
    QStringList names;
    if (photoList)
        for (int i = 0; i < photoList->count(); ++i)
            names << photoList->at(i).name;
    return names;
}

int PhotoListLink::listedPhotos() const {
    if (photoCount) return photoCount();
    return photoList ? photoList->count() : 0;
}

} // namespace pellucor
