#include "editor/EditingController.h"

#include "editor/EditorEngine.h"
#include "editor/LayerClone.h"
#include "editor/StripScroll.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

const QString kCannotRecognise = QStringLiteral("The image can not be recognized, please add another image.");
const QString kTypeTextFirst =
    QStringLiteral("Please type some text/words first, and then use this feature.");
const QString kResetQuestion =
    QStringLiteral("This operation will clear all of settings, are you sure you want to do this?");

constexpr double kWheelStep = 0.05;
constexpr double kButtonStep = 0.25;
constexpr double kMinScale = 0.1;
constexpr double kMaxWheelScale = 3.0;
constexpr int kDimmed = 80;
constexpr int kShown = 255;
constexpr int kCreated = 100; // the opacity a thumbnail is made with

int photoCount(const EditorEngine& editor) {
    if (editor.photoCount) return editor.photoCount();
    return editor.photoList ? editor.photoList->count() : 0;
}

} // namespace

EditingController::EditingController(EditorEngine& editor) : m_editor(editor), m_undo(editor) {
    m_editor.onMarkSamplePhoto = [this](int index) { markSamplePhoto(index); };
    m_undo.hooks.textWindowText = [this](const QStringList& lines) { textWindowText = lines; };
    m_undo.hooks.effectButtons = [this](int id) { pressedEffectButton = id; };
    m_undo.hooks.closePropertiesWindows = [this] {
        closePropertiesWindows();
        pressedTextStyleButton = -1;
    };
    m_undo.hooks.restored = [this] { m_current = nullptr; };
}

EditingController::~EditingController() {
    QObject::disconnect(m_removedConnection);
    QObject::disconnect(m_clearedConnection);
    m_editor.onMarkSamplePhoto = nullptr;
}

TLayer* EditingController::currentLayer() const {
    if (!m_current) return nullptr;
    for (const auto& layer : m_editor.design().layers)
        if (layer.get() == m_current) return m_current;
    return nullptr;
}

void EditingController::snapshot() {
    m_undo.UndoSave();
}

void EditingController::appendLayer(std::unique_ptr<TLayer> layer) {
    m_editor.design().layers.push_back(std::move(layer));
}

void EditingController::takeOut(TLayer* layer) {
    auto& layers = m_editor.design().layers;
    // Destroying the layer takes its view layer off the photo view.
    std::erase_if(layers, [layer](const auto& l) { return l.get() == layer; });
    if (m_current == layer) m_current = nullptr;
}

// --- Pointer ---

void EditingController::mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    PhotoView& view = m_editor.view();
    if (m_swallow) {
        // This press closed the layer menu: it only finishes the right press that opened it.
        m_swallow = false;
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
    if (!hit) {
        closePropertiesWindows();
        m_editor.notify(EditorChange::CurrentLayer);
        return;
    }
    snapshot();
    m_current = hit;
    hit->ReBuildPoint();
    view.InteractionMarker = 0;
    m_hit = true;
    hit->is_Select = true;
    // The list keeps the view's order: the selected layer goes on top of both.
    view.BringToFront(hit->Layer.get());
    auto at = std::find_if(layers.begin(), layers.end(), [hit](const auto& l) { return l.get() == hit; });
    std::rotate(at, at + 1, layers.end());
    if (!hit->isTile) hit->DrawSelectBox();
    Value_Fill();
    if (button == Qt::RightButton && !hit->isTile && hooks.openLayerMenu) {
        m_swallow = true; // set first: a menu that runs its command at once consumes it
        hooks.openLayerMenu(QPoint(x, y));
    }
}

void EditingController::mouseMove(Qt::KeyboardModifiers modifiers, int x, int y) {
    PhotoView& view = m_editor.view();
    view.MouseMove(modifiers, x, y);
    if (!m_buttonDown || m_hit) return;
    view.OffsetHorz += x - m_last.x();
    view.OffsetVert += y - m_last.y();
    m_last = QPoint(x, y);
    keepPhotoInView();
    view.Changed();
}

void EditingController::mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
    m_editor.view().MouseUp(button, modifiers, x, y);
    m_pressOpen = false;
    m_buttonDown = false;
    if (m_hit) {
        m_hit = false;
        snapshot(); // the press took the other one: a drag is one undo step
    }
}

void EditingController::endLayerMenu() {
    m_swallow = false;
    // The right press that opened the menu never saw its release; the command is its end.
    if (m_pressOpen) m_editor.view().MouseUp(m_pressButton, Qt::NoModifier, m_last.x(), m_last.y());
    m_pressOpen = false;
    m_buttonDown = false;
    m_hit = false;
}

// --- Zoom ---

void EditingController::keepPhotoInView() {
    PhotoView& view = m_editor.view();
    auto axis = [](double& offset, double client, double content) {
        if (content <= client)
            offset = std::floor((client - content) / 2);
        else
            offset = std::clamp(offset, client - content, 0.0);
    };
    axis(view.OffsetHorz, view.ClientSize.width(), view.photoSize().width() * view.Scale);
    axis(view.OffsetVert, view.ClientSize.height(), view.photoSize().height() * view.Scale);
}

void EditingController::setScale(double scale) {
    PhotoView& view = m_editor.view();
    // The photo point in the middle of the view stays there.
    const QPointF middle(view.ClientSize.width() / 2.0, view.ClientSize.height() / 2.0);
    const QPointF photo = view.clientToPhoto(middle);
    view.Scale = scale;
    view.OffsetHorz = middle.x() - photo.x() * scale;
    view.OffsetVert = middle.y() - photo.y() * scale;
    keepPhotoInView();
    view.Changed();
    m_editor.zoomChanged();
}

void EditingController::zoomIn() {
    m_editor.DeselectAll();
    const double s = m_editor.view().Scale;
    setScale(s >= kButtonStep ? s + kButtonStep : kButtonStep);
}

void EditingController::zoomOut() {
    m_editor.DeselectAll();
    setScale(std::max(m_editor.view().Scale - kButtonStep, kMinScale));
}

void EditingController::zoom100() {
    setScale(1.0);
    m_editor.setZoomButtons(false, true);
}

void EditingController::zoomFit() {
    m_editor.FitToView();
    m_editor.setZoomButtons(true, false);
}

void EditingController::wheelOverPhoto(int delta) {
    double step = 0;
    if (delta == 120)
        step = kWheelStep;
    else if (delta == -120)
        step = -kWheelStep;
    else
        return;
    setScale(std::clamp(m_editor.view().Scale + step, kMinScale, kMaxWheelScale));
    m_editor.DeselectAll();
}

int EditingController::wheelScrollStep(int delta) {
    if (delta == 120) return -25;
    if (delta == -120) return 25;
    return 0;
}

void EditingController::resized(QSize clientSize) {
    m_editor.view().ClientSize = clientSize;
    m_editor.FitToView();
}

// --- Keyboard ---

bool EditingController::keyPress(int key, Qt::KeyboardModifiers modifiers) {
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
        nudge(-1, 0);
        break;
    case Qt::Key_Right:
        nudge(1, 0);
        break;
    case Qt::Key_Up:
        nudge(0, -1);
        break;
    case Qt::Key_Down:
        nudge(0, 1);
        break;
    default:
        return false;
    }
    return layer && layer->is_Select;
}

void EditingController::nudge(int dx, int dy) {
    TLayer* layer = currentLayer();
    if (!layer || !layer->is_Select || !layer->Layer) return;
    snapshot();
    layer->Layer->Position.X += float(dx);
    layer->Layer->Position.Y += float(dy);
    layer->AutoCalcSize(); // the next photo places it from its fractions
    layer->Layer->Changed();
    snapshot();
}

// --- Commands ---

TTextLayer* EditingController::addText(const QStringList& lines, bool fill) {
    m_editor.DeselectAll();
    snapshot();
    textWindowText = lines;
    auto layer = std::make_unique<TTextLayer>(lines, &m_editor.view(), m_editor.onLayerRotated,
                                              m_editor.onFontSized, TPhotoColumn{}, TPhotoColumn{},
                                              TPhotoColumn{}, TPhotoColumn{}, &m_editor.currentPhotoIndex);
    if (m_editor.photoList) layer->ReadPhotoList(m_editor.photoList);
    if (!textFontFace.isEmpty()) layer->ttfc.SetName(textFontFace);
    layer->is_Select = true;
    layer->SetSize();
    layer->AutoCalcSize();
    layer->Draw();
    TTextLayer* added = layer.get();
    appendLayer(std::move(layer));
    m_current = added;
    if (fill) Value_Fill();
    snapshot();
    return added;
}

TTextLayer* EditingController::addTextLayer() {
    return addText({QStringLiteral("Please type text")}, true);
}

TTextLayer* EditingController::addInfoTextLayer() {
    return addText({QStringLiteral("File name :</%Name%/>"), QStringLiteral("Date :</%Date%/>"),
                    QStringLiteral("Dimensions :</%Resolution%/>"), QStringLiteral("Size :</%Size%/>")},
                   false);
}

bool EditingController::insertSymbol(const QString& symbol, QString& text, int& cursor) {
    TLayer* layer = currentLayer();
    if (!layer || !layer->isTextKind()) {
        if (Prompts* prompts = m_editor.prompts())
            prompts->message(kTypeTextFirst, Prompts::Icon::Information);
        return false;
    }
    cursor = std::clamp(cursor, 0, int(text.size()));
    text.insert(cursor, symbol);
    cursor += int(symbol.size());
    return true;
}

TImageLayer* EditingController::addImageLayer(const QString& path) {
    if (path.isEmpty()) return nullptr;
    auto layer = std::make_unique<TImageLayer>(path, &m_editor.view(), m_editor.onLayerRotated);
    if (layer->LoadFailed()) {
        // A command that fails leaves the design as it was.
        layer.reset();
        if (Prompts* prompts = m_editor.prompts()) prompts->message(kCannotRecognise, Prompts::Icon::Error);
        return nullptr;
    }
    m_editor.DeselectAll();
    snapshot();
    layer->is_Select = true;
    layer->Draw();
    TImageLayer* added = layer.get();
    appendLayer(std::move(layer));
    m_current = added;
    Value_Fill();
    snapshot();
    return added;
}

TLayer* EditingController::cloneCurrentLayer() {
    endLayerMenu();
    TLayer* original = currentLayer();
    if (!original) return nullptr;
    m_editor.DeselectAll();
    std::unique_ptr<TLayer> copy = cloneLayer(*original);
    if (!copy) return nullptr;
    copy->is_Select = true;
    copy->Draw();
    TLayer* added = copy.get();
    appendLayer(std::move(copy)); // topmost, as its view layer already is
    m_current = added;
    snapshot();
    return added;
}

void EditingController::removeCurrentLayer() {
    endLayerMenu();
    TLayer* layer = currentLayer();
    if (!layer) return;
    snapshot();
    takeOut(layer);
    snapshot();
    if (m_properties == PropertiesWindow::Text) m_properties = PropertiesWindow::None;
}

void EditingController::deleteImageLayer() {
    TLayer* layer = currentLayer();
    if (!layer) return;
    takeOut(layer);
    m_editor.DeselectAll();
    snapshot();
    if (m_properties == PropertiesWindow::Image) m_properties = PropertiesWindow::None;
}

bool EditingController::resetDesign() {
    Prompts* prompts = m_editor.prompts();
    if (prompts && !prompts->confirm(kResetQuestion, Prompts::Icon::Warning)) return false;
    Design& d = m_editor.design();
    d.layers.clear();
    d.frame.reset();
    m_current = nullptr;
    d.effectId = -1;
    pressedEffectButton = -1;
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
    closePropertiesWindows();
    m_undo.forget();
    return true;
}

void EditingController::undoStep() {
    m_undo.undo();
}

void EditingController::designReplaced() {
    // The layers the properties windows were showing are gone.
    m_current = nullptr;
    closePropertiesWindows();
    pressedEffectButton = m_editor.design().effectId;
    m_editor.notify(EditorChange::Design);
}

// --- Side panels ---

void EditingController::showPanel(SidePanel panel, bool fromClick) {
    if (panel == m_panel && m_panelsVisible) return;
    if (fromClick) m_editor.DeselectAll();
    closePropertiesWindows();
    m_panel = panel;
    m_panelsVisible = true;
    m_editor.notify(EditorChange::Panel);
}

void EditingController::closePropertiesWindows() {
    if (m_properties == PropertiesWindow::None) return;
    m_properties = PropertiesWindow::None;
    m_editor.notify(EditorChange::Panel);
}

void EditingController::Value_Fill() {
    TLayer* layer = currentLayer();
    if (!layer) return;
    const bool text = layer->isTextKind();
    m_panel = text ? SidePanel::Text : SidePanel::Image;
    m_panelsVisible = true;
    m_properties = text ? PropertiesWindow::Text : PropertiesWindow::Image;
    if (text) textWindowText = static_cast<TTextLayer*>(layer)->texts_bak;
    if (hooks.fillProperties) hooks.fillProperties(*layer);
    m_editor.notify(EditorChange::Panel);
    m_editor.notify(EditorChange::CurrentLayer);
}

// --- Photo strip ---

int EditingController::thumbnailOpacity(int index) const {
    const auto it = m_thumbOpacity.find(index);
    return it == m_thumbOpacity.end() ? kCreated : it->second;
}

void EditingController::markSamplePhoto(int index) {
    m_thumbOpacity[index] = kShown;
    m_selectedThumb = index;
    if (m_editor.photoList && index >= 0 && index < m_editor.photoList->count())
        m_editor.setPathLabel(m_editor.photoList->at(index).path);
    m_editor.notify(EditorChange::PhotoStrip);
}

void EditingController::thumbnailClick(int tag) {
    const PhotoList* list = m_editor.photoList;
    if (!list || tag < 0 || tag >= list->count()) return;
    // Copied now: the list may change while the strip scrolls.
    const QString path = list->at(tag).path;
    const int count = list->count();
    if (m_selectedThumb >= 0) m_thumbOpacity[m_selectedThumb] = kDimmed;
    m_thumbOpacity[tag] = kShown;
    m_selectedThumb = tag;
    m_editor.setPathLabel(path);
    m_editor.currentPhotoIndex = tag;
    m_editor.setProgress(QRandomGenerator::global()->bounded(5, 85), true);
    m_busy = true;
    m_editor.notify(EditorChange::PhotoStrip);
    const int target = centredStripScroll(tag * kThumbnailSpacing + kThumbnailSpacing / 2, m_stripWidth,
                                          count * kThumbnailSpacing);
    scrollStripInSteps(m_stripScroll, target, [this](int ms) {
        m_editor.notify(EditorChange::PhotoStrip);
        if (hooks.wait) hooks.wait(ms);
    });
    m_busy = false;
    m_editor.showpic(path);
    m_editor.notify(EditorChange::PhotoStrip);
}

void EditingController::photoRemoved(int index) {
    // Thumbnails are tagged with their photo's index: later ones move one down.
    std::map<int, int> moved;
    for (const auto& [i, opacity] : m_thumbOpacity)
        if (i != index) moved[i > index ? i - 1 : i] = opacity;
    m_thumbOpacity = std::move(moved);
    if (m_selectedThumb == index)
        m_selectedThumb = -1;
    else if (m_selectedThumb > index)
        --m_selectedThumb;
    if (m_editor.currentPhotoIndex > index) --m_editor.currentPhotoIndex;
    m_editor.notify(EditorChange::PhotoStrip);
}

void EditingController::photosCleared() {
    m_thumbOpacity.clear();
    m_selectedThumb = -1;
    m_stripScroll = 0;
    m_editor.currentPhotoIndex = 0;
    m_editor.notify(EditorChange::PhotoStrip);
}

void EditingController::followPhotoList(const PhotoList& list) {
    QObject::disconnect(m_removedConnection);
    QObject::disconnect(m_clearedConnection);
    m_removedConnection =
        QObject::connect(&list, &PhotoList::photoRemoved, [this](int i) { photoRemoved(i); });
    m_clearedConnection = QObject::connect(&list, &PhotoList::cleared, [this] { photosCleared(); });
}

// --- Lifecycle ---

void EditingController::opened() {
    m_firstActivation = true;
    m_panelsVisible = true;
}

void EditingController::activated() {
    if (!m_firstActivation) return;
    m_firstActivation = false;
    m_undo.setUndoEnabled(false);
    // Placeholders show the sample photo's values.
    for (auto& layer : m_editor.design().layers) {
        if (auto* text = dynamic_cast<TTextLayer*>(layer.get())) {
            text->SetSize();
            text->Draw();
        }
    }
    const int index = m_editor.currentPhotoIndex;
    m_stripScroll = centredStripScroll(index * kThumbnailSpacing + kThumbnailSpacing / 2, m_stripWidth,
                                       photoCount(m_editor) * kThumbnailSpacing);
    m_selectedThumb = index;
}

void EditingController::leaveEditor() {
    m_panelsVisible = false;
    closePropertiesWindows();
    for (int i = 0, n = photoCount(m_editor); i < n; ++i)
        m_thumbOpacity[i] = kDimmed;
    m_undo.forget();
}

} // namespace pellucor
