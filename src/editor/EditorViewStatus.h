#pragma once

// What the editor's window shows beside the photo (zoom buttons and label, path label, resize
// text, progress) and the observers each change is told to. Setting a value it already has tells
// nobody.

#include "editor/EditorObserver.h"
#include "platform/ObserverList.h"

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

    // A window's observer, told every change until the registration goes.
    [[nodiscard]] ObserverRegistration addObserver(EditorObserver& observer) {
        return m_observers.add(observer);
    }
    void notify(EditorChange what) {
        m_observers.notify([what](EditorObserver& o) { o.changed(what); });
    }
    template <class Call> void notifyObservers(Call&& call) const {
        m_observers.notify(std::forward<Call>(call));
    }
    // The observer registered last: the one asked a question.
    EditorObserver* lastObserver() const { return m_observers.last(); }

private:
    ObserverList<EditorObserver> m_observers;
    EditorViewState m_viewState;
};

} // namespace pellucor
