/*
 * Keeps the thumbnails' opacities, the selection and the scroll offset in step with the shown
 * photo and the photo list. A click lights its thumbnail, scrolls it towards the middle while the
 * caller's wait runs between steps, and then has the editor show the photo. Removals and clears
 * arrive through the connections that follow() makes, and they shift or reset the same index-keyed
 * state. centreOn() and dimAll() change that state without notifying the editor.
 */
#include "editor/PhotoStrip.h"

#include "editor/EditorEngine.h"
#include "editor/StripScroll.h"
#include "shell/PhotoList.h"

#include <QRandomGenerator>

#include <algorithm>

namespace pellucor {
namespace {

constexpr int kDimmed = 80;
constexpr int kShown = 255;
constexpr int kCreated = 100; // the opacity a thumbnail is made with

} // namespace

// Both connected lambdas hold this, so they must not outlive the strip.
PhotoStrip::~PhotoStrip() {
    QObject::disconnect(m_removedConnection);
    QObject::disconnect(m_clearedConnection);
}

// An index with no entry reads as 100, so new photos need no entry made for them.
int PhotoStrip::thumbnailOpacity(int index) const {
    const auto it = m_opacity.find(index);
    return it == m_opacity.end() ? kCreated : it->second;
}

void PhotoStrip::scrollBy(int pixels) {
    // Twenty photos in a strip 600 wide give 20 * 50 - 600 = 400 as the furthest scroll; when
    // everything fits, the limit is 0.
    const int limit = std::max(0, m_editor.listedPhotos() * kThumbnailSpacing - m_width);
    const int next = std::clamp(m_scroll + pixels, 0, limit);
    if (next == m_scroll) return;
    m_scroll = next;
    m_editor.notify(EditorChange::PhotoStrip);
}

void PhotoStrip::markSamplePhoto(int index) {
    // One thumbnail is lit: a clicked one that could not be shown goes dim again.
    if (m_selected >= 0 && m_selected != index) m_opacity[m_selected] = kDimmed;
    m_opacity[index] = kShown;
    m_selected = index;
    if (m_editor.photoList && index >= 0 && index < m_editor.photoList->count())
        m_editor.setPathLabel(m_editor.photoList->at(index).path);
    m_editor.notify(EditorChange::PhotoStrip);
}

void PhotoStrip::thumbnailClick(int tag, const std::function<void(int ms)>& wait) {
    const PhotoList* list = m_editor.photoList;
    if (!list || tag < 0 || tag >= list->count()) return;
    // Copied now: the list may change while the strip scrolls.
    const QString path = list->at(tag).path;
    const int count = list->count();
    // Dimming comes before lighting, so a click on the already selected thumbnail still leaves it
    // at 255.
    if (m_selected >= 0) m_opacity[m_selected] = kDimmed;
    m_opacity[tag] = kShown;
    m_selected = tag;
    m_editor.setPathLabel(path);
    m_editor.currentPhotoIndex = tag;
    m_editor.setProgress(QRandomGenerator::global()->bounded(5, 85), true);
    m_busy = true;
    m_editor.notify(EditorChange::PhotoStrip);
    const int target = centredStripScroll(tag * kThumbnailSpacing + kThumbnailSpacing / 2, m_width,
                                          count * kThumbnailSpacing);
    scrollStripInSteps(m_scroll, target, [this, &wait](int ms) {
        m_editor.notify(EditorChange::PhotoStrip);
        if (wait) wait(ms);
    });
    m_busy = false;
    m_editor.showpic(path);
    m_editor.notify(EditorChange::PhotoStrip);
}

void PhotoStrip::photoRemoved(int index) {
    // Thumbnails are tagged with their photo's index: later ones move one down.
    std::map<int, int> moved;
    // Removing 3 from entries 2, 3 and 5 keeps 2, drops 3 and turns 5 into 4.
    for (const auto& [i, opacity] : m_opacity)
        if (i != index) moved[i > index ? i - 1 : i] = opacity;
    m_opacity = std::move(moved);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    if (m_editor.currentPhotoIndex > index) --m_editor.currentPhotoIndex;
    m_editor.notify(EditorChange::PhotoStrip);
}

void PhotoStrip::photosCleared() {
    m_opacity.clear();
    m_selected = -1;
    m_scroll = 0;
    m_editor.currentPhotoIndex = 0;
    m_editor.notify(EditorChange::PhotoStrip);
}

void PhotoStrip::follow(const PhotoList& list) {
    // Dropping the former list first keeps its signals from shifting indexes that now belong to
    // another list.
    QObject::disconnect(m_removedConnection);
    QObject::disconnect(m_clearedConnection);
    m_removedConnection =
        QObject::connect(&list, &PhotoList::photoRemoved, [this](int i) { photoRemoved(i); });
    m_clearedConnection = QObject::connect(&list, &PhotoList::cleared, [this] { photosCleared(); });
}

void PhotoStrip::centreOn(int index) {
    m_scroll = centredStripScroll(index * kThumbnailSpacing + kThumbnailSpacing / 2, m_width,
                                  m_editor.listedPhotos() * kThumbnailSpacing);
    m_selected = index;
}

void PhotoStrip::dimAll() {
    for (int i = 0, n = m_editor.listedPhotos(); i < n; ++i)
        m_opacity[i] = kDimmed;
}

} // namespace pellucor
