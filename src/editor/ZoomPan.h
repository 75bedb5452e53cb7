#pragma once

// The editor's zoom and panning: the zoom buttons, 100 % and Fit, wheel notches over the photo,
// dragging the photo, and keeping it in view.

#include <QSize>

namespace pellucor {

class EditorEngine;

class ZoomPan {
public:
    explicit ZoomPan(EditorEngine& editor) : m_editor(editor) {}

    void zoomIn();
    void zoomOut();
    void zoom100();
    void zoomFit();
    // A wheel notch over the photo view: ±120 zooms by ±0.05 within 0.1 .. 3.0.
    void wheelOverPhoto(int delta);
    // A wheel notch over a side panel's list or a strip: the pixels to scroll (±25), 0 for any
    // other delta.
    static int wheelScrollStep(int delta);
    // The photo view's client size changed: fit again.
    void resized(QSize clientSize);
    // The photo dragged by (dx, dy) view pixels, as far as it stays in view.
    void panBy(int dx, int dy);

private:
    void setScale(double scale);
    void keepPhotoInView();

    EditorEngine& m_editor;
};

} // namespace pellucor
