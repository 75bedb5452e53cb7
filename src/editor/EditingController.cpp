/*
 * Turns pointer, keyboard and lifecycle events into calls on the photo view, the selection, the
 * undo record and the properties panels. A press goes to the view first, then selects the topmost
 * layer under it and saves an undo state; a move pans the photo only if no layer was hit; a
 * release ends the drag. m_buttonDown, m_hit, m_pressOpen and m_swallow carry the gesture from one
 * event to the next, and endLayerMenu() closes one whose release the layer menu took. Value_Fill()
 * brings panels and windows in line with the current layer.
 */
#include "editor/EditingController.h"

#include "editor/EditorEngine.h"
#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"

#include <algorithm>

namespace pellucor {

// m_commands receives Value_Fill() as a callback bound to this, so the controller must stay at its
// address while that callback can run.
EditingController::EditingController(EditorEngine& editor)
    : m_editor(editor), m_undo(editor), m_selection(editor.design()), m_panels(editor), m_strip(editor),
      m_zoom(editor), m_commands(editor, m_undo, m_selection, m_panels, [this] { Value_Fill(); }),
      textWindowText(m_panels.textWindowText), textFontFace(m_panels.textFontFace),
      pressedEffectButton(m_panels.pressedEffectButton),
      pressedTextStyleButton(m_panels.pressedTextStyleButton) {
    m_undoRegistration = m_undo.addObserver(m_undoFollower);
    m_stripRegistration = m_editor.addObserver(m_stripFollower);
}

void EditingController::UndoFollower::textWindowText(const QStringList& lines) {
    m_c.m_panels.textWindowText = lines;
}

void EditingController::UndoFollower::effectButtons(int effectId) {
    m_c.m_panels.pressedEffectButton = effectId;
}

void EditingController::UndoFollower::closePropertiesWindows() {
    m_c.m_panels.closePropertiesWindows();
    m_c.m_panels.pressedTextStyleButton = -1;
}

// Drops the selection so that none from before the restore is carried over.
void EditingController::UndoFollower::restored() {
    m_c.m_selection.clear();
}

void EditingController::thumbnailClick(int tag) {
    m_strip.thumbnailClick(tag, [this](int ms) {
        // The strip's pauses run through the most recent window; without one the callback returns
        // at once.
        if (EditorWindow* w = m_windows.last()) w->wait(ms);
    });
}

EditingController::~EditingController() = default;

// --- Pointer ---

void EditingController::mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    PhotoView& view = m_editor.view();
    if (m_swallow) {
        // This press closed the layer menu: it only finishes the right press that opened it.
        m_swallow = false;
        // Released with the button that opened the menu, not the one pressed now, so the view sees
        // a matching pair.
        mouseRelease(m_pressButton, modifiers, x, y);
        return;
    }
    // The cursor the pointer shows now: a handle cursor means the press is that layer's drag.
    const TRotLayer* under = view.layerAt(x, y);
    const LayerCursor shown = under ? under->Cursor : LayerCursor::Arrow;
    view.MouseDown(button, modifiers, x, y);
    m_pressOpen = true;
    m_pressButton = button;
    m_buttonDown = true;
    m_last = QPoint(x, y);
    selectAtPoint(button, x, y, shown);
}

// Walks from the last layer, drawn topmost, to the first and takes the first one containing the
// point. With A, B, C in the list and the point inside A and B, B is hit and both C and A are
// deselected, although A contains the point too. Under a handle cursor the others keep their
// selection.
void EditingController::selectAtPoint(Qt::MouseButton button, int x, int y, LayerCursor shown) {
    PhotoView& view = m_editor.view();
    view.InteractionMarker = -1;
    m_hit = false;
    const bool mayDeselect = shown == LayerCursor::Arrow || shown == LayerCursor::Hand;
    auto& layers = m_editor.design().layers;
    TLayer* hit = nullptr;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        TLayer& layer = **it;
        if (!hit && layer.IsInRect(x, y)) {
            hit = &layer;
            continue;
        }
        if (mayDeselect) EditorEngine::Deselect(layer);
    }
    // m_hit stays false here, which is what lets mouseMove() pan the photo.
    if (!hit) {
        m_panels.closePropertiesWindows();
        m_editor.notify(EditorChange::CurrentLayer);
        return;
    }
    // Saved before the selection and the layer order change, so the state on record is the one
    // before the press.
    m_undo.UndoSave();
    m_selection.set(hit);
    hit->ReBuildPoint();
    view.InteractionMarker = 0;
    m_hit = true;
    hit->is_Select = true;
    // The list keeps the view's order: the selected layer goes on top of both.
    view.BringToFront(hit->Layer.get());
    auto at = std::find_if(layers.begin(), layers.end(), [hit](const auto& l) { return l.get() == hit; });
    // Moves the hit layer to the end and keeps the others in order: A, B, C, D with B hit becomes
    // A, C, D, B. Only the owning pointers move, so hit stays valid.
    std::rotate(at, at + 1, layers.end());
    if (!hit->isTile) hit->DrawSelectBox();
    Value_Fill();
    // The window that came last shows the menu.
    if (EditorWindow* window = m_windows.last(); window && button == Qt::RightButton && !hit->isTile) {
        m_swallow = true; // set first: a menu that runs its command at once consumes it
        window->openLayerMenu(QPoint(x, y));
    }
}

void EditingController::mouseMove(Qt::KeyboardModifiers modifiers, int x, int y) {
    PhotoView& view = m_editor.view();
    view.MouseMove(modifiers, x, y);
    // After a hit the view's own MouseMove() has the drag, and panning as well would shift the
    // photo under it.
    if (!m_buttonDown || m_hit) return;
    const QPoint from = m_last;
    // Updated on each move, so panBy() gets only the step since the last one: from (10, 10) to
    // (14, 9) is (4, -1).
    m_last = QPoint(x, y);
    m_zoom.panBy(x - from.x(), y - from.y());
}

void EditingController::mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    m_editor.view().MouseUp(button, modifiers, x, y);
    m_pressOpen = false;
    m_buttonDown = false;
    if (m_hit) {
        m_hit = false;
        m_undo.UndoSave(); // the press took the other one: a drag is one undo step
    }
}

// Ends the gesture without the undo save that mouseRelease() makes, since m_hit is just cleared.
// Harmless to repeat: once m_pressOpen is false the view gets no second MouseUp().
void EditingController::endLayerMenu() {
    m_swallow = false;
    // The right press that opened the menu never saw its release; the command is its end.
    if (m_pressOpen) m_editor.view().MouseUp(m_pressButton, Qt::NoModifier, m_last.x(), m_last.y());
    m_pressOpen = false;
    m_buttonDown = false;
    m_hit = false;
}

// --- Keyboard ---

bool EditingController::keyPress(int key, Qt::KeyboardModifiers modifiers) {
    // Tested before the layer lookup, so undo works with no current layer.
    if (key == Qt::Key_Z && (modifiers & Qt::ControlModifier)) {
        undoStep();
        return true;
    }
    TLayer* layer = currentLayer();
    switch (key) {
    case Qt::Key_Delete:
        if (!layer) return false;
        if (layer->isTextKind())
            removeCurrentLayer();
        else
            deleteImageLayer();
        return true;
    case Qt::Key_Left:
        m_commands.nudge(-1, 0);
        break;
    case Qt::Key_Right:
        m_commands.nudge(1, 0);
        break;
    case Qt::Key_Up:
        m_commands.nudge(0, -1);
        break;
    case Qt::Key_Down:
        m_commands.nudge(0, 1);
        break;
    default:
        return false;
    }
    // The arrow keys reach nudge() in any case, but count as handled only when the current layer
    // exists and is selected.
    return layer && layer->is_Select;
}

TLayer* EditingController::cloneCurrentLayer() {
    // Comes before the command, so the view's open press is finished before the layers change.
    endLayerMenu();
    return m_commands.cloneCurrentLayer();
}

void EditingController::removeCurrentLayer() {
    endLayerMenu();
    m_commands.removeCurrentLayer();
}

void EditingController::designReplaced() {
    // The layers the properties windows were showing are gone.
    m_selection.clear();
    m_panels.closePropertiesWindows();
    // Set before the notification, so observers already find the new design's effect button.
    m_panels.pressedEffectButton = m_editor.design().effectId;
    m_editor.notify(EditorChange::Design);
}

// Without a current layer nothing is touched or announced. Otherwise the panels are filled first,
// then the windows, and the editor's observers hear of it last.
void EditingController::Value_Fill() {
    TLayer* layer = currentLayer();
    if (!layer) return;
    m_panels.showPropertiesOf(*layer);
    m_windows.notify([layer](EditorWindow& w) { w.fillProperties(*layer); });
    m_editor.notify(EditorChange::Panel);
    m_editor.notify(EditorChange::CurrentLayer);
}

// --- Lifecycle ---

void EditingController::opened() {
    m_firstActivation = true;
    m_panels.setPanelsVisible(true);
}

void EditingController::activated() {
    // A window can be activated many times; the flag set by opened() lets the work below run once
    // per opening.
    if (!m_firstActivation) return;
    m_firstActivation = false;
    m_undo.setUndoEnabled(false);
    // Placeholders show the sample photo's values.
    for (auto& layer : m_editor.design().layers) {
        // The cast gives null for layers of other kinds, which are left as they are.
        if (auto* text = dynamic_cast<TTextLayer*>(layer.get())) {
            text->SetSize();
            text->Draw();
        }
    }
    m_strip.centreOn(m_editor.currentPhotoIndex);
}

// Undoes what opened() showed and forgets the undo record, so no step reaches back into the
// session just left.
void EditingController::leaveEditor() {
    m_panels.setPanelsVisible(false);
    m_panels.closePropertiesWindows();
    m_strip.dimAll();
    m_undo.forget();
}

} // namespace pellucor
