#pragma once

// The frame panel without its widgets: five categories of frames, each a folder of the program
// folder ("Pattern/Basic/" … "Pattern/Torn/") whose "s_<ext>_<name>.jpg" thumbnails are read the
// first time the category is shown and kept; the category buttons (the current one disabled);
// the selected tile; and a press on a tile making its frame the design's frame (a second press on
// it, or a press past the last tile, removing it), one undo step each.

#include "editor/LibraryGrid.h"
#include "platform/ObserverList.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <vector>

namespace pellucor {

class EditorEngine;
class TFrameLayer;
class Undo;

// One category's thumbnails: paths and 24-bit pictures in the same order.
struct FrameCategoryCache {
    QStringList paths;
    std::vector<QImage> thumbnails; // Format_RGB888
};

// What the frame panel tells its window.
class FramePanelObserver {
public:
    virtual ~FramePanelObserver() = default;
    // While a cache is built: (0, file count, true) first, (i, file count, true) before file i,
    // (0, 100, false) at the end.
    virtual void progress(int index, int maximum, bool visible) {
        (void)index;
        (void)maximum;
        (void)visible;
    }
};

class FramePanel {
public:
    static constexpr int kCategories = 5;

    // programFolder: the folder holding "Pattern/".
    FramePanel(EditorEngine& editor, Undo& undo, QString programFolder);

    // "Pattern/Basic/", "Pattern/Cute/", "Pattern/Color/", "Pattern/Texture/", "Pattern/Torn/".
    static QString categoryFolder(int category);
    // The category's word on its button ("Basic" …).
    static QString categoryName(int category);
    // The thumbnails of folder as the panel lists them: "s_*.jpg" files of a picture type the
    // program reads, by name.
    static QStringList thumbnailFiles(const QString& folder);

    // Told the progress of every cache built until the registration goes.
    [[nodiscard]] ObserverRegistration addObserver(FramePanelObserver& observer) {
        return m_observers.add(observer);
    }

    int category() const { return m_category; }
    // Every button is enabled until the panel first shows a category; then all but the
    // current one.
    bool categoryEnabled(int category) const { return m_enabled[std::size_t(category)]; }
    // True while a cache is being built; category switches are ignored meanwhile.
    bool busy() const { return m_busy; }
    // The selected tile, -1 for none. It follows the design: when the design's frame did not
    // come from this panel (none, removed, or one from a template or an undo step) no tile is
    // selected.
    int selected() const;
    const FrameCategoryCache& cache(int category) const { return m_caches[std::size_t(category)]; }
    // Tiles of the current category.
    int count() const { return int(cache(m_category).paths.size()); }
    int listHeight(int visibleHeight) const { return LibraryGrid::listHeight(count(), visibleHeight); }
    // Tile index on the selected or the plain tile picture (66 × 66), the thumbnail centred and
    // clipped to it.
    QImage tile(int index, const QImage& plainTile, const QImage& selectedTile) const;

    // DrawFrame: reads the category's thumbnails (unreadable, empty and undecodable files left
    // out silently). Does nothing while busy.
    void DrawFrame(int category);
    // A category button. The selection is dropped and a frame chosen from this panel removed
    // (a frame from a template stays); the cache is built when empty. False when ignored (busy).
    bool switchCategory(int category);
    // The panel comes into view: the current category is switched to first when its button is
    // still enabled (it was never shown).
    void showing();
    // A press at (x, y) of the list. Answers whether it was taken (the list and the photo
    // change); presses on an empty category or right of the last column are not. Sets the
    // editor's button-down flag for the left button; the release clears it.
    bool press(Qt::MouseButton button, int x, int y);
    void release() { m_buttonDown = false; }
    bool buttonDown() const { return m_buttonDown; }

private:
    TFrameLayer* frameLayer() const;
    void tellProgress(int index, int maximum, bool visible) {
        m_observers.notify([=](FramePanelObserver& o) { o.progress(index, maximum, visible); });
    }

    EditorEngine& m_editor;
    Undo& m_undo;
    ObserverList<FramePanelObserver> m_observers;
    QString m_programFolder;
    std::array<FrameCategoryCache, kCategories> m_caches;
    std::array<bool, kCategories> m_enabled{true, true, true, true, true};
    int m_category = 0;
    int m_selected = -1;
    bool m_busy = false;
    bool m_buttonDown = false;
};

} // namespace pellucor
