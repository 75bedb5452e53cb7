#pragma once

// The editor without its window: the current design shown on one sample photo, the rendering
// pipeline that the editor and the batch share (showpic), and the output rendering (SavePicRead).
// The window forwards sizes and pointer events to view() and draws what view() paints.

#include "adjustments/Crop.h"
#include "adjustments/EffectHook.h"
#include "adjustments/Rotation.h"
#include "editor/Design.h"
#include "editor/EditorObserver.h"
#include "editor/EditorViewStatus.h"
#include "editor/PhotoListLink.h"
#include "editor/TemplateRecords.h"
#include "editor/UndoStepKeeper.h"
#include "layers/PhotoView.h"
#include "platform/ImageCodec.h"
#include "platform/ObserverList.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace pellucor {

class Prompts;
class PhotoList;

// What a rendering is for. A preview shows the sample photo in the editor; an output rendering
// (the batch) carries the transparency mask through rotation, crop and resize and turns the
// photo with antialiasing.
enum class RenderPurpose { Preview, Output };

// Whether a rendering step worked and, when it did not, why (the codec's or the writer's words).
struct RenderResult {
    bool ok = true;
    QString reason;
    explicit operator bool() const { return ok; }
    static RenderResult failed(QString why) { return {false, std::move(why)}; }
};

// The view state and the observer (EditorViewStatus) and the photo list (PhotoListLink) are the
// editor's too; the pipeline is this class.
class EditorEngine : public EditorViewStatus, public PhotoListLink {
public:
    // prompts: where messages go; not owned, may be null (messages are then dropped).
    explicit EditorEngine(Prompts* prompts);
    ~EditorEngine();
    EditorEngine(const EditorEngine&) = delete;
    EditorEngine& operator=(const EditorEngine&) = delete;

    PhotoView& view() { return m_view; }
    const PhotoView& view() const { return m_view; }
    Design& design() { return m_design; }
    const Design& design() const { return m_design; }

    // Photo state.
    const QImage& loadedPhoto() const { return m_loaded; }       // as decoded, before rotation and crop
    const QImage& unresizedPhoto() const { return m_unresized; } // after rotation and crop
    const QImage& shownPhoto() const { return m_view.photo(); }  // under the layers
    const QImage& transparencyMask() const { return m_mask; }    // Grayscale8, null when none
    const QString& loadedPath() const { return m_loadedPath; }
    const EncodingParams& loadedParams() const { return m_loadedParams; } // the source file's metadata

    // Program-wide settings the rendering applies (not part of a template).
    RotationSettings rotation;
    CropSettings crop;
    // The purpose of the photo shown last (see RenderPurpose).
    RenderPurpose purpose() const { return m_purpose; }

    // A layer's feedback (its angle after a rotation, a text layer's font size after a drag) goes
    // to the observers; the layers the editor makes are bound to these.
    TRototaBack layerRotatedFeedback() {
        return [this](int angle) { notifyObservers([angle](EditorObserver& o) { o.layerRotated(angle); }); };
    }
    TFontSizeBack fontSizedFeedback() {
        return [this](int size) { notifyObservers([size](EditorObserver& o) { o.fontSized(size); }); };
    }
    // What a layer made from a template or a snapshot is bound to.
    LayerBinding layerBinding() {
        return {&m_view, photoList, &currentPhotoIndex, layerRotatedFeedback(), fontSizedFeedback()};
    }
    // Runs the photo effect (the effect catalogue's Effect_Work); empty leaves the photo as it is.
    PhotoEffectHook effectWork;
    // The save dialog of SavePicRead, asked of the observer registered last: the initial path in,
    // the chosen path out (empty: cancelled); nothing when no observer has a dialog.
    std::optional<QString> askSavePath(const QString& initialPath) const {
        EditorObserver* o = lastObserver();
        return o ? o->askSavePath(initialPath) : std::nullopt;
    }

    // Renders the photo at path with the design; without a path, the loaded photo again. Answers
    // whether the photo was decoded and rendered, with the reason when not. A photo that cannot be
    // decoded leaves the editor on its previous photo, with that photo's path label and current
    // index; for a preview the message "The image can not be recognized, please add another
    // image." then says why. A failure after decoding shows the message alone.
    RenderResult showpic(const QString& path = QString(), RenderPurpose purpose = RenderPurpose::Preview);
    // A picture that comes from no file (animated GIF frames): it becomes the unresized and shown
    // photo and the resize rule is applied; effect, crop, rotation and layers stay as they are.
    RenderResult showpic(const QImage& picture);
    // An output rendering of a photo that is not decoded: the design is laid on raster (ARGB32,
    // the photo's size as the crop leaves it, its pixels not read) as on the photo at path with
    // the file's params. The
    // caller writes the pixels the output needs into the raster's memory before SavePicRead; the
    // rest stays as it was. For a save that encodes only what the marks touch.
    RenderResult showpicUndecoded(const QString& path, QImage raster, const EncodingParams& params);

    // Renders the shown photo with every layer at scale 1 into the output picture (alpha from the
    // transparency mask when there is one, else 255) with the source file's encoding parameters;
    // withDialog saves where askSavePath says, toTemp saves to target. A failure shows "Error!"
    // and answers with its reason.
    RenderResult SavePicRead(const QString& source, const QString& target, bool toTemp, bool withDialog);
    const QImage& outputPicture() const { return m_output; }
    // An editor of its own for a batch worker, which is done with the shown photo once its output
    // is rendered: the layers are then laid straight onto the photo's raster (when there is no
    // transparency mask), the editor shows no photo until the next showpic, and that decode takes
    // the raster over. One photo-sized raster per worker instead of two, and no copy between them.
    bool rendersOutputInPlace = false;
    const EncodingParams& outputParams() const { return m_outputParams; }
    // A batch between these two gives every photo the design as it was at the begin: a layer's
    // relative placement and sizes are put back before each output photo, as a layer re-derives
    // them from the rounded sizes it drew on the photo before. The end puts them back once more.
    void beginOutputRun();
    void endOutputRun();

    // The resize dialog's Apply: the unresized photo resampled (bilinear) to target becomes the
    // shown photo, the effect runs again, frame and layers re-lay, the rule turns active; an undo
    // step before and after; the view fits the new shape. Nothing happens when target is the shown
    // size (false).
    bool applyResize(QSize target);
    // The shown photo made again from the unresized photo: the resize rule, then the design's
    // effect; the layers laid again. The effect panel calls it after a choice or a strength.
    void renderShownPhoto();

    // The making of the shown photo taken apart from the engine, so that a worker thread can run it
    // while the window stays live: shared copies of the pictures and the settings it reads.
    struct ShownPhotoJob {
        QImage unresized;
        QImage mask; // resized with the photo for an output rendering
        ResizeRule rule;
        bool output = false;
        int effectId = -1;
        int strength = 0;
        PhotoEffectHook effectWork;

        // The resize rule, then finish().
        QImage make(const EffectProgress& progress);
        // The transparency mask and the effect on a photo of the shown size.
        QImage finish(QImage shown, const EffectProgress& progress) const;
    };
    ShownPhotoJob shownPhotoJob() const;
    // A photo the job made becomes the shown photo; frame and layers are laid on it again.
    void presentMadePhoto(QImage made, const ShownPhotoJob& job);
    // The resize panel's reset: the unresized photo shown again, the fields set to its size in
    // "Pixels", the rule off; an undo step before and after.
    void resetResize();
    // The keeper of the undo steps, told until the registration goes; none: no undo.
    [[nodiscard]] ObserverRegistration addUndoKeeper(UndoStepKeeper& keeper) {
        return m_undoKeepers.add(keeper);
    }
    // Takes an undo snapshot.
    void undoSave() const {
        m_undoKeepers.notify([](UndoStepKeeper& k) { k.saveStep(); });
    }
    // Forgets both undo snapshots (a template replaces the design).
    void undoForget() const {
        m_undoKeepers.notify([](UndoStepKeeper& k) { k.forgetSteps(); });
    }
    Prompts* prompts() const { return m_prompts; }

    // Zoom so that the shown photo fits the view's client size, centred.
    void FitToView();
    // round(scale × 100) followed by " %".
    QString zoomLabel() const;
    bool isEmpty() const { return m_design.isEmpty(); }

    // Clears is_Select and MouseDown of every selected layer, redraws it, SelectLineId −1.
    void DeselectAll();
    // The same for one layer.
    static void Deselect(TLayer& layer);

    // The view's zoom changed: the zoom label follows.
    void zoomChanged();

    // The film texture "Aged photo" multiplies by (built into the program, decoded once); the
    // effect panel's previews pass it in their effect options too.
    static const QImage& agedFilmTexture();

    // The white start-up picture carrying the "can not be recognized" text.
    static QImage startupPicture();

private:
    ObserverList<UndoStepKeeper> m_undoKeepers;
    RenderResult show(const QString& path, RenderPurpose purpose, QImage* undecoded,
                      const EncodingParams* undecodedParams);
    void renderFromLoaded();
    void throwOnAllocationFailure();
    // A layer that refused to draw since the last check: thrown as the reason when fails, else
    // said in a message.
    void checkLayerRefusal(bool fails);
    void makeShownPhoto();
    void presentShownPhoto(QImage shown);
    EffectProgress progressToObserver();

    Prompts* m_prompts = nullptr;
    RenderPurpose m_purpose = RenderPurpose::Preview;
    // The view outlives the design: layers leave the view when they are destroyed.
    PhotoView m_view;
    Design m_design;
    QImage m_loaded;
    QImage m_loadedMask; // the mask as decoded; the transparency mask is derived from it
    QImage m_unresized;
    QImage m_mask;
    QString m_loadedPath;
    EncodingParams m_loadedParams;
    bool m_undecoded = false; // the loaded photo came from showpicUndecoded
    QImage m_output;
    EncodingParams m_outputParams;
    // The relative values of every layer, then the frame's, as the output run began; empty: no run.
    std::vector<std::vector<float>> m_runDesign;
    void restoreRunDesign();
};

} // namespace pellucor
