#pragma once

// What the editor tells its window. A front-end author finds here everything to implement: coarse
// change notices, the progress panel, and the rectangle of photo pixels that changed (so a window
// repaints only that), the feedback of a layer the pointer turned or sized, and the one question the
// editor asks (where to save a photo). Every function has a do-nothing default.

#include <QRect>
#include <QString>

#include <optional>

namespace pellucor {

enum class EditorChange {
    ViewState,        // a field of EditorViewState (zoom buttons and label, path label, resize text)
    Panel,            // the side panel or the properties window to show
    CurrentLayer,     // the current layer or its selection
    UndoAvailability, // whether Undo has a snapshot to go back to
    PhotoStrip,       // the photo strip's thumbnails, opacities or scroll
    Design,           // the design was replaced (template, undo, reset)
};

// View state that only a window shows.
struct EditorViewState {
    bool hundredButtonVisible = false; // the "100 %" button
    bool fitButtonVisible = true;      // the "Fit" button
    QString zoomLabel;                 // round(scale × 100) followed by " %"
    QString resizeOutputText;          // the resize panel's output size
    QString pathLabel;                 // the sample photo's path above the view
    int progressValue = 0;             // 0 .. 100
    bool progressVisible = false;
};

class EditorObserver {
public:
    virtual ~EditorObserver() = default;
    virtual void changed(EditorChange what) { (void)what; }
    // The progress panel, also while a photo effect runs (value 0 .. 100).
    virtual void progress(int value, bool visible) {
        (void)value;
        (void)visible;
    }
    // Photo pixels (or the layers over them) changed inside photoRect, in photo pixels.
    virtual void viewChanged(const QRect& photoRect) { (void)photoRect; }
    // Photo index of the list became the sample photo the editor shows (not while a batch runs):
    // the photo strip marks it.
    virtual void samplePhotoShown(int index) { (void)index; }
    // A layer's angle after a rotation, and a text layer's font size after a drag.
    virtual void layerRotated(int angle) { (void)angle; }
    virtual void fontSized(int size) { (void)size; }
    // The save dialog of SavePicRead: the initial path in, the chosen path out (empty: cancelled).
    // Nothing means this observer has no dialog; the observer registered last is asked.
    virtual std::optional<QString> askSavePath(const QString& initialPath) {
        (void)initialPath;
        return std::nullopt;
    }
};

} // namespace pellucor
