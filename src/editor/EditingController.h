#pragma once

// The editor window's logic beyond the rendering pipeline: the current layer, selection and
// z-order, panning and zoom, the keyboard, the commands that add, clone and remove layers, the
// design reset, the side panels, the photo strip and the editor's first activation. The window
// forwards clicks, keys, wheel notches and sizes here and draws what this holds; it is asked for
// the few things only a window can do through EditorWindowHooks.

#include "editor/Undo.h"
#include "layers/TRotLayer.h"

#include <QMetaObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <map>

namespace pellucor {

class EditorEngine;
class PhotoList;
class TImageLayer;
class TLayer;
class TTextLayer;

enum class SidePanel { Text, Image, Effect, Frame, Resize, Rename };
enum class PropertiesWindow { None, Text, Image };

// What the controller asks of its window; any of them may be empty.
struct EditorWindowHooks {
    // Value_Fill: fill the properties window of the layer's kind from the layer (the controller
    // has already chosen which window shows).
    std::function<void(TLayer& layer)> fillProperties;
    // Pop up the layer menu ("Remove", "Clone") at a view-client point.
    std::function<void(QPoint at)> openLayerMenu;
    // Wait ms milliseconds while the window goes on handling events (strip scrolling).
    std::function<void(int ms)> wait;
};

class EditingController {
public:
    // Takes over the editor's undo hooks and its "mark the sample photo" step; the editor must
    // outlive the controller.
    explicit EditingController(EditorEngine& editor);
    ~EditingController();
    EditingController(const EditingController&) = delete;
    EditingController& operator=(const EditingController&) = delete;

    EditorEngine& editor() { return m_editor; }
    Undo& undo() { return m_undo; }
    EditorWindowHooks hooks;

    // The layer the properties windows show and edit; null when none (or when it has left the
    // design since).
    TLayer* currentLayer() const;

    // --- Pointer on the photo view (view-client pixels) ---
    void mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    bool layerMenuPending() const { return m_swallow; }

    // --- Zoom (the label is editor().zoomLabel()) ---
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

    // --- Keyboard; answers whether the key was the editor's ---
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);

    // --- Commands ---
    TTextLayer* addTextLayer();
    TTextLayer* addInfoTextLayer();
    // The "©", "®" and "™" buttons: with a text layer current the symbol goes into text at
    // cursor (the text properties window's text and caret, both updated); otherwise the message.
    bool insertSymbol(const QString& symbol, QString& text, int& cursor);
    // The picture chosen in the picture-file dialog. A file that cannot be read shows the
    // message and adds nothing.
    TImageLayer* addImageLayer(const QString& path);
    // The layer menu's entries.
    TLayer* cloneCurrentLayer();
    void removeCurrentLayer();
    // The image properties window's delete command (also the Delete key on an image layer).
    void deleteImageLayer();
    // The "rebuild" button; false when the question is declined.
    bool resetDesign();
    // The Undo button and Ctrl+Z.
    void undoStep();
    // A template (or anything else) replaced the design's layers.
    void designReplaced();

    // --- Side panels and properties windows ---
    SidePanel panel() const { return m_panel; }
    bool panelsVisible() const { return m_panelsVisible; }
    void showPanel(SidePanel panel, bool fromClick);
    PropertiesWindow propertiesWindow() const { return m_properties; }
    void closePropertiesWindows();
    void Value_Fill();
    // The text properties window's text as the controller last set it.
    QStringList textWindowText;
    // The face chosen in the text properties window for new text layers; empty: the default.
    QString textFontFace;
    // The effect panel's pressed button (-1 none) and the text panel's pressed style button.
    int pressedEffectButton = -1;
    int pressedTextStyleButton = -1;

    // --- Photo strip (thumbnails 50 pixels apart, tagged with their photo index) ---
    static constexpr int kThumbnailSpacing = 50;
    int thumbnailOpacity(int index) const;
    int selectedThumbnail() const { return m_selectedThumb; }
    int photoStripScroll() const { return m_stripScroll; }
    void setPhotoStripWidth(int width) { m_stripWidth = width; }
    // True while the editor waits for the strip (hourglass cursor).
    bool busy() const { return m_busy; }
    void markSamplePhoto(int index);
    // A click on the thumbnail tagged tag: the strip scrolls it to the middle, then it is shown.
    void thumbnailClick(int tag);
    // The photo list lost photo index (later ones moved down) or every photo: the strip follows.
    void photoRemoved(int index);
    void photosCleared();
    // Follows the list's removals and clears from now on (until another list or the end).
    void followPhotoList(const PhotoList& list);

    // --- Lifecycle ---
    // The main window opened the editor.
    void opened();
    // The editor window became active; only the first time after opening counts.
    void activated();
    // The "home" button.
    void leaveEditor();

private:
    TTextLayer* addText(const QStringList& lines, bool fill);
    void appendLayer(std::unique_ptr<TLayer> layer);
    void endLayerMenu();
    void selectAtPoint(Qt::MouseButton button, int x, int y, LayerCursor shownCursor);
    void setScale(double scale);
    void keepPhotoInView();
    void nudge(int dx, int dy);
    void takeOut(TLayer* layer);
    void snapshot();

    EditorEngine& m_editor;
    Undo m_undo;
    TLayer* m_current = nullptr;

    bool m_buttonDown = false;
    bool m_pressOpen = false; // a press went to the view and its release has not
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPoint m_last;
    bool m_hit = false;     // the press hit a layer
    bool m_swallow = false; // the layer menu is open

    SidePanel m_panel = SidePanel::Text;
    bool m_panelsVisible = true;
    PropertiesWindow m_properties = PropertiesWindow::None;

    std::map<int, int> m_thumbOpacity;
    int m_defaultOpacity = 100;
    int m_selectedThumb = -1;
    int m_stripScroll = 0;
    int m_stripWidth = 0;
    QMetaObject::Connection m_removedConnection;
    QMetaObject::Connection m_clearedConnection;
    bool m_busy = false;
    bool m_firstActivation = true;
};

} // namespace pellucor
