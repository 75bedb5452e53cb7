#pragma once

// The editor's commands on layers: add a text, an information text or a picture, insert a
// symbol, clone, remove, nudge with the arrow keys, and reset the whole design. Each is one undo
// step (a snapshot before and after).

#include <QString>

#include <functional>
#include <memory>

namespace pellucor {

class EditorEngine;
class LayerSelection;
class PanelState;
class TImageLayer;
class TLayer;
class TTextLayer;
class Undo;

class LayerCommands {
public:
    // showProperties: Value_Fill, the properties window of the current layer.
    LayerCommands(EditorEngine& editor, Undo& undo, LayerSelection& selection, PanelState& panels,
                  std::function<void()> showProperties);

    TTextLayer* addTextLayer();
    TTextLayer* addInfoTextLayer();
    // The "©", "®" and "™" buttons: with a text layer current the symbol goes into text at
    // cursor (both updated); otherwise the message.
    bool insertSymbol(const QString& symbol, QString& text, int& cursor);
    // A file that cannot be read shows the message and adds nothing.
    TImageLayer* addImageLayer(const QString& path);
    // A press on the image watermark library: the same with the library's order (the fractions
    // computed before the layer is appended; the properties window filled after the second
    // snapshot).
    TImageLayer* addLibraryImage(const QString& path);
    TLayer* cloneCurrentLayer();
    void removeCurrentLayer();
    // The image properties window's delete command (also the Delete key on an image layer).
    void deleteImageLayer();
    // The arrow keys: the selected current layer moves by one view pixel.
    void nudge(int dx, int dy);
    // The "rebuild" button; false when the question is declined.
    bool resetDesign();

private:
    TTextLayer* addText(const QStringList& lines, bool fill);
    void append(std::unique_ptr<TLayer> layer);
    void takeOut(TLayer* layer);

    EditorEngine& m_editor;
    Undo& m_undo;
    LayerSelection& m_selection;
    PanelState& m_panels;
    std::function<void()> m_showProperties;
};

} // namespace pellucor
