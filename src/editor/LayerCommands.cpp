/*
 * Carries out the layer commands on the editor's design. An added layer is built on the photo
 * view, marked selected, drawn, moved into the design and then made current. The design owns the
 * layers, so the pointers returned and the one held by the selection are borrowed. Removal goes
 * through takeOut(), which makes the selection let go of the layer before destroying it.
 * resetDesign() takes no snapshot and calls forget() on the undo history instead.
 */
#include "editor/LayerCommands.h"

#include "editor/EditorEngine.h"
#include "editor/LayerClone.h"
#include "editor/LayerSelection.h"
#include "editor/PanelState.h"
#include "editor/Undo.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/Prompts.h"

#include <algorithm>

namespace pellucor {
namespace {

const QString kCannotRecognise = QStringLiteral("The image can not be recognized, please add another image.");
const QString kTypeTextFirst =
    QStringLiteral("Please type some text/words first, and then use this feature.");
const QString kResetQuestion =
    QStringLiteral("This operation will clear all of settings, are you sure you want to do this?");

} // namespace

// showProperties may be empty; it is tested before each call.
LayerCommands::LayerCommands(EditorEngine& editor, Undo& undo, LayerSelection& selection, PanelState& panels,
                             std::function<void()> showProperties)
    : m_editor(editor), m_undo(undo), m_selection(selection), m_panels(panels),
      m_showProperties(std::move(showProperties)) {}

void LayerCommands::append(std::unique_ptr<TLayer> layer) {
    m_editor.design().layers.push_back(std::move(layer));
}

void LayerCommands::takeOut(TLayer* layer) {
    auto& layers = m_editor.design().layers;
    // The selection compares addresses, so a pointer left behind could match a later layer
    // allocated at the same place.
    m_selection.leaving(layer);
    // Destroying the layer takes its view layer off the photo view.
    std::erase_if(layers, [layer](const auto& l) { return l.get() == layer; });
}

TTextLayer* LayerCommands::addText(const QStringList& lines, bool fill) {
    m_editor.DeselectAll();
    m_undo.UndoSave();
    m_panels.textWindowText = lines;
    auto layer = std::make_unique<TTextLayer>(lines, &m_editor.view(), m_editor.layerRotatedFeedback(),
                                              m_editor.fontSizedFeedback(), TPhotoColumn{}, TPhotoColumn{},
                                              TPhotoColumn{}, TPhotoColumn{}, &m_editor.currentPhotoIndex);
    if (m_editor.photoList) layer->ReadPhotoList(m_editor.photoList);
    // With no face stored, the layer keeps the font it was constructed with.
    if (!m_panels.textFontFace.isEmpty()) layer->ttfc.SetName(m_panels.textFontFace);
    layer->is_Select = true;
    layer->SetSize();
    layer->AutoCalcSize();
    layer->Draw();
    // Taken before the move, which leaves the unique_ptr empty.
    TTextLayer* added = layer.get();
    append(std::move(layer));
    m_selection.set(added);
    // Runs after set(), because the window shows the current layer.
    if (fill && m_showProperties) m_showProperties();
    // A layer that is not the window's subject closes the window: it would otherwise go on
    // showing the previous layer while its controls edit this one.
    if (!fill) m_panels.closePropertiesWindows();
    m_undo.UndoSave();
    return added;
}

TTextLayer* LayerCommands::addTextLayer() {
    return addText({QStringLiteral("Please type text")}, true);
}

TTextLayer* LayerCommands::addInfoTextLayer() {
    return addText({QStringLiteral("File name :</%Name%/>"), QStringLiteral("Date :</%Date%/>"),
                    QStringLiteral("Dimensions :</%Resolution%/>"), QStringLiteral("Size :</%Size%/>")},
                   false);
}

bool LayerCommands::insertSymbol(const QString& symbol, QString& text, int& cursor) {
    TLayer* layer = m_selection.current();
    if (!layer || !layer->isTextKind()) {
        if (Prompts* prompts = m_editor.prompts())
            prompts->message(kTypeTextFirst, Prompts::Icon::Information);
        return false;
    }
    // A cursor outside the text is pulled to the nearest end: with "ab" and cursor 9 the symbol
    // goes in at 2, and a one-character symbol leaves the cursor at 3.
    cursor = std::clamp(cursor, 0, int(text.size()));
    text.insert(cursor, symbol);
    cursor += int(symbol.size());
    return true;
}

TImageLayer* LayerCommands::addImageLayer(const QString& path) {
    if (path.isEmpty()) return nullptr;
    auto layer = std::make_unique<TImageLayer>(path, &m_editor.view(), m_editor.layerRotatedFeedback());
    // Checked before DeselectAll() and the first snapshot, so a file that fails changes neither
    // the selection nor the undo history.
    if (layer->LoadFailed()) {
        // A command that fails leaves the design as it was.
        layer.reset();
        if (Prompts* prompts = m_editor.prompts()) prompts->message(kCannotRecognise, Prompts::Icon::Error);
        return nullptr;
    }
    m_editor.DeselectAll();
    m_undo.UndoSave();
    layer->is_Select = true;
    layer->Draw();
    TImageLayer* added = layer.get();
    append(std::move(layer));
    m_selection.set(added);
    if (m_showProperties) m_showProperties();
    m_undo.UndoSave();
    return added;
}

TImageLayer* LayerCommands::addLibraryImage(const QString& path) {
    if (path.isEmpty()) return nullptr;
    m_editor.DeselectAll();
    m_undo.UndoSave();
    auto layer = std::make_unique<TImageLayer>(path, &m_editor.view(), m_editor.layerRotatedFeedback());
    if (layer->LoadFailed()) {
        // Destroyed before the prompt, so its view layer is off the photo while the message is
        // shown.
        layer.reset();
        if (Prompts* prompts = m_editor.prompts()) prompts->message(kCannotRecognise, Prompts::Icon::Error);
        return nullptr;
    }
    layer->is_Select = true;
    layer->Draw();
    layer->AutoCalcSize();
    TImageLayer* added = layer.get();
    append(std::move(layer));
    m_selection.set(added);
    m_undo.UndoSave();
    if (m_showProperties) m_showProperties();
    return added;
}

// Takes a single snapshot, after the copy has been appended; a kind that cloneLayer() does not
// copy returns before it.
TLayer* LayerCommands::cloneCurrentLayer() {
    TLayer* original = m_selection.current();
    if (!original) return nullptr;
    m_editor.DeselectAll();
    std::unique_ptr<TLayer> copy = cloneLayer(*original);
    if (!copy) return nullptr;
    copy->is_Select = true;
    copy->Draw();
    TLayer* added = copy.get();
    append(std::move(copy)); // topmost, as its view layer already is
    m_selection.set(added);
    m_undo.UndoSave();
    return added;
}

void LayerCommands::removeCurrentLayer() {
    TLayer* layer = m_selection.current();
    if (!layer) return;
    // The first snapshot holds the design with the layer, the second without it. takeOut()
    // destroys the layer, so the pointer must not be used after that call.
    m_undo.UndoSave();
    takeOut(layer);
    m_undo.UndoSave();
    m_panels.dropPropertiesWindow(PropertiesWindow::Text);
}

// Unlike removeCurrentLayer(), takes one snapshot, after the layer has gone, and drops the image
// window rather than the text one.
void LayerCommands::deleteImageLayer() {
    TLayer* layer = m_selection.current();
    if (!layer) return;
    takeOut(layer);
    m_editor.DeselectAll();
    m_undo.UndoSave();
    m_panels.dropPropertiesWindow(PropertiesWindow::Image);
}

void LayerCommands::nudge(int dx, int dy) {
    TLayer* layer = m_selection.current();
    // A current layer that is not selected, or has no view layer, stays put and no snapshot is
    // taken.
    if (!layer || !layer->is_Select || !layer->Layer) return;
    m_undo.UndoSave();
    layer->Layer->Position.X += float(dx);
    layer->Layer->Position.Y += float(dy);
    layer->AutoCalcSize(); // the next photo places it from its fractions
    layer->Layer->Changed();
    m_undo.UndoSave();
}

bool LayerCommands::resetDesign() {
    Prompts* prompts = m_editor.prompts();
    // With no prompts object the reset goes ahead unasked.
    if (prompts && !prompts->confirmOk(kResetQuestion, Prompts::Icon::Warning)) return false;
    Design& d = m_editor.design();
    d.layers.clear();
    d.frame.reset();
    // The layers are already destroyed here, so the selection must drop its pointer too.
    m_selection.clear();
    d.effectId = -1;
    m_panels.pressedEffectButton = -1;
    RotationSettings& r = m_editor.rotation;
    r.angle = 0;
    r.flipHorizontal = false;
    r.flipVertical = false;
    r.applyToAllImages = true;
    // Both rules off before the photo is shown again, so it comes back unresized; the resize
    // fields then take its size.
    d.resize.active = false;
    d.resize.unit = ResizeUnit::Pixels;
    d.rename.reset();
    m_editor.showpic();
    m_undo.setResetEnabled(false);
    m_panels.closePropertiesWindows();
    m_undo.forget();
    // The panels show the design as it is now: no effect button stays down.
    m_editor.notify(EditorChange::Panel);
    return true;
}

} // namespace pellucor
