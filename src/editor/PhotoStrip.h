#pragma once

// The editor's photo strip: one thumbnail per listed photo, 50 pixels apart and tagged with its
// photo's index; their opacities (made at 100, the shown photo at 255, photos shown before dimmed
// to 80), the selected one, the scroll, and following the photo list's removals.

#include <QMetaObject>

#include <functional>
#include <map>

namespace pellucor {

class EditorEngine;
class PhotoList;

class PhotoStrip {
public:
    static constexpr int kThumbnailSpacing = 50;

    explicit PhotoStrip(EditorEngine& editor) : m_editor(editor) {}
    ~PhotoStrip();
    PhotoStrip(const PhotoStrip&) = delete;
    PhotoStrip& operator=(const PhotoStrip&) = delete;

    int thumbnailOpacity(int index) const;
    int selectedThumbnail() const { return m_selected; }
    int scroll() const { return m_scroll; }
    void setWidth(int width) { m_width = width; }
    // The wheel over the strip: scrolls by pixels within 0 .. content width − strip width.
    void scrollBy(int pixels);
    // True while the editor waits for the strip (hourglass cursor).
    bool busy() const { return m_busy; }

    void markSamplePhoto(int index);
    // A click on the thumbnail tagged tag: the strip scrolls it to the middle in steps, waiting
    // with wait(ms) between them (may be empty), then the photo is shown.
    void thumbnailClick(int tag, const std::function<void(int ms)>& wait);
    // The photo list lost photo index (later ones moved down) or every photo.
    void photoRemoved(int index);
    void photosCleared();
    // Follows the list's removals and clears from now on (until another list or the end).
    void follow(const PhotoList& list);
    // The editor opened on photo index: the strip centres it and selects it.
    void centreOn(int index);
    // The editor was left: every thumbnail dims.
    void dimAll();

private:
    EditorEngine& m_editor;
    std::map<int, int> m_opacity;
    int m_selected = -1;
    int m_scroll = 0;
    int m_width = 0;
    bool m_busy = false;
    QMetaObject::Connection m_removedConnection;
    QMetaObject::Connection m_clearedConnection;
};

} // namespace pellucor
