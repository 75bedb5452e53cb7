#pragma once

// The editor window's logic beyond the rendering pipeline. It handles the pointer on the photo
// view (selection, z-order, layer drags and panning, the layer menu) and the keyboard, and
// brings together the parts that hold the rest: the current layer (LayerSelection), the side
// panels and properties windows (PanelState), zoom and panning (ZoomPan), the layer commands
// (LayerCommands) and the photo strip (PhotoStrip). The window forwards clicks, keys, wheel
// notches and sizes here and draws what these hold; it is asked for the few things only a window
// can do through EditorWindow.

#include "editor/EditorObserver.h"
#include "editor/LayerCommands.h"
#include "editor/LayerSelection.h"
#include "editor/PanelState.h"
#include "editor/PhotoStrip.h"
#include "editor/Undo.h"
#include "editor/ZoomPan.h"
#include "layers/TRotLayer.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

namespace pellucor {

class EditorEngine;
class PhotoList;
class TImageLayer;
class TLayer;
class TTextLayer;

// What the controller asks of its window; every function has a do-nothing default. Without a
// window the strip scrolls without waiting.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    // Value_Fill: fill the properties window of the layer's kind from the layer (the controller
    // has already chosen which window shows).
    virtual void fillProperties(TLayer& layer) { (void)layer; }
    // Pop up the layer menu ("Remove", "Clone") at a view-client point.
    virtual void openLayerMenu(QPoint at) { (void)at; }
    // Wait ms milliseconds while the window goes on handling events (strip scrolling).
    virtual void wait(int ms) { (void)ms; }
};

class EditingController {
public:
    // Keeps the editor's undo steps and marks the photo it shows in the strip; the editor must
    // outlive the controller.
    explicit EditingController(EditorEngine& editor);
    ~EditingController();
    EditingController(const EditingController&) = delete;
    EditingController& operator=(const EditingController&) = delete;

    EditorEngine& editor() { return m_editor; }
    Undo& undo() { return m_undo; }
    PanelState& panels() { return m_panels; }
    PhotoStrip& photoStrip() { return m_strip; }
    ZoomPan& zoom() { return m_zoom; }
    LayerCommands& commands() { return m_commands; }
    // The window is asked until the registration goes (the controller may outlive it).
    [[nodiscard]] ObserverRegistration addWindow(EditorWindow& window) { return m_windows.add(window); }

    // The layer the properties windows show and edit; null when none (or when it has left the
    // design since).
    TLayer* currentLayer() const { return m_selection.current(); }

    // --- Pointer on the photo view (view-client pixels) ---
    void mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    bool layerMenuPending() const { return m_swallow; }

    // --- Zoom (the label is editor().zoomLabel()); see ZoomPan ---
    void zoomIn() { m_zoom.zoomIn(); }
    void zoomOut() { m_zoom.zoomOut(); }
    void zoom100() { m_zoom.zoom100(); }
    void zoomFit() { m_zoom.zoomFit(); }
    void wheelOverPhoto(int delta) { m_zoom.wheelOverPhoto(delta); }
    static int wheelScrollStep(int delta) { return ZoomPan::wheelScrollStep(delta); }
    void resized(QSize clientSize) { m_zoom.resized(clientSize); }

    // --- Keyboard; answers whether the key was the editor's ---
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);

    // --- Commands; see LayerCommands ---
    TTextLayer* addTextLayer() { return m_commands.addTextLayer(); }
    TTextLayer* addInfoTextLayer() { return m_commands.addInfoTextLayer(); }
    bool insertSymbol(const QString& symbol, QString& text, int& cursor) {
        return m_commands.insertSymbol(symbol, text, cursor);
    }
    TImageLayer* addImageLayer(const QString& path) { return m_commands.addImageLayer(path); }
    // The layer menu's entries end the press that opened the menu first.
    TLayer* cloneCurrentLayer();
    void removeCurrentLayer();
    void deleteImageLayer() { m_commands.deleteImageLayer(); }
    bool resetDesign() { return m_commands.resetDesign(); }
    // The Undo button and Ctrl+Z.
    void undoStep() { m_undo.undo(); }
    // A template (or anything else) replaced the design's layers.
    void designReplaced();

    // --- Side panels and properties windows; see PanelState ---
    SidePanel panel() const { return m_panels.panel(); }
    bool panelsVisible() const { return m_panels.panelsVisible(); }
    void showPanel(SidePanel panel, bool fromClick) { m_panels.showPanel(panel, fromClick); }
    PropertiesWindow propertiesWindow() const { return m_panels.propertiesWindow(); }
    void closePropertiesWindows() { m_panels.closePropertiesWindows(); }
    // Shows the current layer's properties window, filled from the layer.
    void Value_Fill();
    // The panels' window state (PanelState) under its old names: textWindowText, textFontFace,
    // pressedEffectButton, pressedTextStyleButton (declared last: they refer into m_panels).

    // --- Photo strip; see PhotoStrip ---
    static constexpr int kThumbnailSpacing = PhotoStrip::kThumbnailSpacing;
    int thumbnailOpacity(int index) const { return m_strip.thumbnailOpacity(index); }
    int selectedThumbnail() const { return m_strip.selectedThumbnail(); }
    int photoStripScroll() const { return m_strip.scroll(); }
    void setPhotoStripWidth(int width) { m_strip.setWidth(width); }
    bool busy() const { return m_strip.busy(); }
    void markSamplePhoto(int index) { m_strip.markSamplePhoto(index); }
    void thumbnailClick(int tag);
    void photoRemoved(int index) { m_strip.photoRemoved(index); }
    void photosCleared() { m_strip.photosCleared(); }
    void followPhotoList(const PhotoList& list) { m_strip.follow(list); }

    // --- Lifecycle ---
    // The main window opened the editor.
    void opened();
    // The editor window became active; only the first time after opening counts.
    void activated();
    // The "home" button.
    void leaveEditor();

private:
    // A restore puts the panels' window state back and drops the current layer.
    class UndoFollower final : public UndoObserver {
    public:
        explicit UndoFollower(EditingController& c) : m_c(c) {}
        void textWindowText(const QStringList& lines) override;
        void effectButtons(int effectId) override;
        void closePropertiesWindows() override;
        void restored() override;

    private:
        EditingController& m_c;
    };

    void endLayerMenu();
    void selectAtPoint(Qt::MouseButton button, int x, int y, LayerCursor shownCursor);

    EditorEngine& m_editor;
    Undo m_undo;
    LayerSelection m_selection;
    PanelState m_panels;
    PhotoStrip m_strip;
    ZoomPan m_zoom;
    LayerCommands m_commands;
    ObserverList<EditorWindow> m_windows;
    UndoFollower m_undoFollower{*this};
    ObserverRegistration m_undoRegistration;
    // The photo the editor shows is marked in the strip.
    struct StripFollower final : EditorObserver {
        explicit StripFollower(PhotoStrip& strip) : strip(strip) {}
        void samplePhotoShown(int index) override { strip.markSamplePhoto(index); }
        PhotoStrip& strip;
    } m_stripFollower{m_strip};
    ObserverRegistration m_stripRegistration;

    bool m_buttonDown = false;
    bool m_pressOpen = false; // a press went to the view and its release has not
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPoint m_last;
    bool m_hit = false;     // the press hit a layer
    bool m_swallow = false; // the layer menu is open
    bool m_firstActivation = true;

public:
    QStringList& textWindowText;
    QString& textFontFace;
    int& pressedEffectButton;
    int& pressedTextStyleButton;
};

} // namespace pellucor
