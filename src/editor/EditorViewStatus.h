#pragma once

// What the editor's window shows beside the photo (zoom buttons and label, path label, resize
// text, progress) and the observer each change is told to. Setting a value it already has tells
// nobody.

#include "editor/EditorObserver.h"

#include <QString>

namespace pellucor {

class EditorViewStatus {
public:
    const EditorViewState& viewState() const { return m_viewState; }
    void setZoomButtons(bool hundredVisible, bool fitVisible);
    void setProgress(int value, bool visible);
    void setPathLabel(const QString& text);
    void setResizeOutputText(const QString& text);
    void setZoomLabel(const QString& text);

    // The window's observer; not owned, may be null.
    void setObserver(EditorObserver* observer) { m_observer = observer; }
    EditorObserver* observer() const { return m_observer; }
    void notify(EditorChange what) {
        if (m_observer) m_observer->changed(what);
    }

private:
    EditorObserver* m_observer = nullptr;
    EditorViewState m_viewState;
};

} // namespace pellucor
