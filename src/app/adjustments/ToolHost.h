#pragma once

// What the photo tool windows (crop, rotate, brush) need beyond the editor core: the few things
// only the editor window can do, and the single-photo save they share.

#include <QImage>

#include <functional>

namespace pellucor {
class EditorEngine;
}

struct ToolHost {
    // After Apply: the editor enables its undo and rebuild buttons. May be empty.
    std::function<void()> enableUndoAndRebuild;
};

// The wait cursor while a tool works on the whole photo (turning, rendering, writing it).
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// "Save this photo": picture (with mask as its alpha when not null) becomes the editor's shown
// photo, is rendered with the design's layers and saved where the editor's save dialog says
// (engine.askSavePath; Qt's dialog when the editor has none); then the editor shows its unresized
// photo again. A failure shows "Error!". Answers whether a file was written.
bool saveSinglePhoto(pellucor::EditorEngine& engine, const QImage& picture, const QImage& mask,
                     QWidget* dialogParent);

// The editor's loaded photo's own alpha as a mask, when the photo has a transparency mask.
QImage loadedPhotoMask(const pellucor::EditorEngine& engine);
