#pragma once

// The photo list as the editor's pipeline sees it: which photo is the sample, how many there are,
// their names for the rename rule and the text placeholders. (Which photo shows is told to the
// editor's observers: EditorObserver::samplePhotoShown.)

#include <QStringList>

#include <functional>

namespace pellucor {

class PhotoList;

struct PhotoListLink {
    int currentPhotoIndex = 0;
    // The number of photos; when empty, the list's count (or none without a list).
    std::function<int()> photoCount;
    // The list text layers take their placeholders from; may be null.
    const PhotoList* photoList = nullptr;

    // The file names of the photo list, in order (the rename rule's old names).
    QStringList photoNames() const;
    int listedPhotos() const;
};

} // namespace pellucor
