/*
 * Keeps the view state a window shows in step with its observers. Each setter returns early on an
 * equal value and otherwise stores the new one before telling anyone, so an observer that reads
 * viewState() in its callback finds the new value there.
 */
#include "editor/EditorViewStatus.h"

namespace pellucor {

void EditorViewStatus::setZoomButtons(bool hundredVisible, bool fitVisible) {
    if (m_viewState.hundredButtonVisible == hundredVisible && m_viewState.fitButtonVisible == fitVisible)
        return;
    m_viewState.hundredButtonVisible = hundredVisible;
    m_viewState.fitButtonVisible = fitVisible;
    notify(EditorChange::ViewState);
}

void EditorViewStatus::setProgress(int value, bool visible) {
    if (m_viewState.progressValue == value && m_viewState.progressVisible == visible) return;
    m_viewState.progressValue = value;
    m_viewState.progressVisible = visible;
    // Progress has its own callback and sends no ViewState change, so an observer that overrides
    // only changed() does not hear of it.
    m_observers.notify([value, visible](EditorObserver& o) { o.progress(value, visible); });
}

void EditorViewStatus::setPathLabel(const QString& text) {
    if (m_viewState.pathLabel == text) return;
    m_viewState.pathLabel = text;
    notify(EditorChange::ViewState);
}

void EditorViewStatus::setResizeOutputText(const QString& text) {
    if (m_viewState.resizeOutputText == text) return;
    m_viewState.resizeOutputText = text;
    notify(EditorChange::ViewState);
}

void EditorViewStatus::setZoomLabel(const QString& text) {
    if (m_viewState.zoomLabel == text) return;
    m_viewState.zoomLabel = text;
    notify(EditorChange::ViewState);
}

} // namespace pellucor
