#include "editor/EditorEngine.h"

#include "adjustments/EffectCatalogue.h"
#include "editor/AlphaChannel.h"
#include "editor/OutputCoverage.h"
#include "layers/Compositor.h"
#include "platform/Error.h"
#include "platform/FlattenOverWhite.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "textures/BuiltinTextures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace pellucor {
namespace {

const QString kCannotRecognise = QStringLiteral("The image can not be recognized, please add another image.");

// Formats whose alpha becomes the transparency mask; other files are shown opaque, laid over
// white. A GIF's transparent index and the screen its first frame leaves uncovered count as alpha.
bool keepsAlpha(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == QLatin1String("PNG") || ext == QLatin1String("TGA") || ext == QLatin1String("PSD") ||
           ext == QLatin1String("GIF") || ext == QLatin1String("TIF") || ext == QLatin1String("TIFF");
}

} // namespace

const QImage& EditorEngine::agedFilmTexture() {
    static const QImage texture = [] {
        try {
            return decodeData(agedFilmJpeg(), QStringLiteral("AgedFilm.jpg")).image;
        } catch (const Error&) {
            return QImage();
        }
    }();
    return texture;
}

QImage EditorEngine::startupPicture() {
    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(0xFFFFFFFFu);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawText(QRect(5, 5, 315, 195), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     kCannotRecognise);
    return picture;
}

EditorEngine::EditorEngine(Prompts* prompts) : m_prompts(prompts) {
    effectWork = [](int id, QImage& rgb888, bool Def, int strength, const EffectProgress& progress) {
        EffectOptions options;
        options.agedFilmTexture = agedFilmTexture();
        options.progress = progress;
        applyPhotoEffect(id, rgb888, Def, strength, options);
    };
    m_view.prompts = prompts;
    m_view.onChanged = [this](const QRect& photoRect) {
        notifyObservers([&photoRect](EditorObserver& o) { o.viewChanged(photoRect); });
    };
    setZoomLabel(zoomLabel());
    m_loaded = startupPicture();
    m_unresized = m_loaded;
    m_view.setPhoto(m_unresized);
}

EditorEngine::~EditorEngine() {
    // Layers leave the view before it goes.
    m_design.layers.clear();
    m_design.frame.reset();
}

void EditorEngine::Deselect(TLayer& layer) {
    if (!layer.is_Select) return;
    layer.is_Select = false;
    layer.MouseDown = false;
    layer.Draw();
    layer.SelectLineId = kHandleBody;
}

void EditorEngine::DeselectAll() {
    for (auto& layer : m_design.layers)
        Deselect(*layer);
    if (m_design.frame) Deselect(*m_design.frame);
}

RenderResult EditorEngine::showpic(const QString& path, RenderPurpose purpose) {
    return show(path, purpose, nullptr, nullptr);
}

RenderResult EditorEngine::showpicUndecoded(const QString& path, QImage raster,
                                            const EncodingParams& params) {
    if (path.isEmpty() || raster.isNull() || raster.format() != QImage::Format_ARGB32)
        return RenderResult::failed(QStringLiteral("%1: no picture").arg(path));
    return show(path, RenderPurpose::Output, &raster, &params);
}

RenderResult EditorEngine::show(const QString& path, RenderPurpose purpose, QImage* undecoded,
                                const EncodingParams* undecodedParams) {
    RenderResult result;
    bool decoded = true;
    bool rendered = true;
    m_view.BeginUpdate();
    try {
        if (!path.isEmpty()) {
            m_purpose = purpose;
            m_undecoded = false;
            m_mask = QImage();
            m_loadedMask = QImage();
            // The batch is done with the previous photo: its raster takes the next one when the
            // sizes agree, else it goes before the next is decoded; two photos are never held.
            QImage previous;
            if (purpose == RenderPurpose::Output) {
                previous = std::exchange(m_loaded, QImage());
                m_unresized = QImage();
                m_view.setPhoto(QImage());
                if (rendersOutputInPlace) {
                    QImage output = std::exchange(m_output, QImage());
                    if (previous.isNull()) previous = std::move(output);
                }
            }
            try {
                if (undecoded) previous = QImage(); // the caller's raster takes the photo's place
                DecodedImage d = undecoded ? DecodedImage{std::move(*undecoded), false, *undecodedParams}
                                           : decode(path, previous);
                QImage picture = d.image.format() == QImage::Format_ARGB32
                                     ? std::move(d.image)
                                     : d.image.convertToFormat(QImage::Format_ARGB32);
                if (picture.isNull()) throw Error(QStringLiteral("%1: no picture").arg(path));
                if (keepsAlpha(path) && d.hasAlpha)
                    m_loadedMask = alphaMask(picture);
                else if (d.hasAlpha)
                    // Not the colours hidden under transparent pixels (black, mostly).
                    picture = codec::flattenOverWhite(picture);
                m_loaded = std::move(picture);
                m_undecoded = undecoded != nullptr;
                m_loadedPath = path;
                m_loadedParams = d.params;
            } catch (const std::exception& e) {
                // The editor stays on its previous photo; the caller learns it from the result.
                decoded = false;
                result = RenderResult::failed(failureText(e));
                if (m_loaded.isNull()) {
                    // A batch let the previous photo go already.
                    m_loaded = startupPicture();
                    m_loadedPath.clear();
                    m_loadedParams = EncodingParams{};
                }
            }
        }
        m_view.takeAllocationFailure();
        m_view.takeLayerRefusal();
        if (decoded || m_unresized.isNull()) renderFromLoaded();
        setProgress(100, viewState().progressVisible);
        makeShownPhoto();
        throwOnAllocationFailure();
        checkLayerRefusal(m_purpose == RenderPurpose::Output);
    } catch (const std::exception& e) {
        rendered = false;
        result = RenderResult::failed(failureText(e));
    }
    m_view.EndUpdate();
    if (!rendered) {
        if (m_prompts) m_prompts->message(kCannotRecognise, Prompts::Icon::Error);
        setProgress(0, false);
        return result;
    }
    // A photo that could not be decoded leaves the previous one on screen: its name and index stay
    // with it, so the path label and the EXIF window name what is shown.
    bool marks = true;
    if (!decoded && m_purpose == RenderPurpose::Preview) {
        const int shown = photoList && !m_loadedPath.isEmpty() ? photoList->indexOfPath(m_loadedPath) : -1;
        if (shown >= 0) currentPhotoIndex = shown;
        marks = shown >= 0;
        setPathLabel(m_loadedPath);
    }
    if (m_purpose == RenderPurpose::Preview && marks) {
        const int index = currentPhotoIndex;
        notifyObservers([index](EditorObserver& o) { o.samplePhotoShown(index); });
    }
    FitToView();
    setZoomButtons(true, false);
    setProgress(0, false);
    if (!decoded && m_purpose == RenderPurpose::Preview && m_prompts)
        m_prompts->message(kCannotRecognise + QStringLiteral("\n\n") + result.reason, Prompts::Icon::Error);
    return result;
}

void EditorEngine::throwOnAllocationFailure() {
    const QSize failed = m_view.takeAllocationFailure();
    if (failed.isValid())
        throw Error(QStringLiteral("not enough memory for a layer of %1 x %2 pixels")
                        .arg(failed.width())
                        .arg(failed.height()));
}

void EditorEngine::checkLayerRefusal(bool fails) {
    const QString refusal = m_view.takeLayerRefusal();
    if (refusal.isEmpty()) return;
    // An output without one of the design's layers would be wrong: the photo fails with the reason.
    if (fails) throw Error(refusal);
    // The editor shows the photo without the layer and says why.
    if (m_prompts) m_prompts->message(refusal.left(1).toUpper() + refusal.mid(1), Prompts::Icon::Warning);
}

void EditorEngine::renderFromLoaded() {
    // The mask follows rotation, crop and resize only while a batch runs.
    m_mask = m_loadedMask;
    const bool output = m_purpose == RenderPurpose::Output;
    QImage* mask = output && !m_mask.isNull() ? &m_mask : nullptr;
    QImage photo = m_loaded;
    if (rotation.applyToAllImages && !rotation.isNeutral()) applyRotation(photo, mask, rotation, output);
    // A photo that was not decoded comes as the crop leaves it.
    if (!m_undecoded) applyCrop(photo, mask, crop);
    m_unresized = std::move(photo);
}

EffectProgress EditorEngine::progressToObserver() {
    return
        [this](int percent) { notifyObservers([percent](EditorObserver& o) { o.progress(percent, true); }); };
}

EditorEngine::ShownPhotoJob EditorEngine::shownPhotoJob() const {
    ShownPhotoJob job;
    job.unresized = m_unresized;
    job.mask = m_mask;
    job.rule = m_design.resize;
    job.output = m_purpose == RenderPurpose::Output;
    job.effectId = m_design.effectId;
    if (job.effectId >= 0 && job.effectId < kEffectStrengthCount)
        job.strength = m_design.effectStrengths[static_cast<size_t>(job.effectId)];
    job.effectWork = effectWork;
    return job;
}

QImage EditorEngine::ShownPhotoJob::make(const EffectProgress& progress) {
    QImage shown = unresized;
    if (rule.active) rule.Apply(shown, output && !mask.isNull() ? &mask : nullptr);
    return finish(std::move(shown), progress);
}

QImage EditorEngine::ShownPhotoJob::finish(QImage shown, const EffectProgress& progress) const {
    // Without a mask the photo is opaque already; touching it would copy a shared picture. Only a
    // batch turns, cuts and resizes the mask with the photo; the editor's photo carries its own
    // alpha through them, and its mask as decoded would put a flipped photo's transparency back
    // where it was before the flip.
    if (output && !mask.isNull() && mask.size() == shown.size()) applyAlphaMask(shown, mask);
    // The effect changes the photo only; the layers lie above it.
    if (effectId >= 0 && effectId < kEffectStrengthCount && effectWork) {
        QImage rgb = shown.convertToFormat(QImage::Format_RGB888);
        effectWork(effectId, rgb, true, strength, progress);
        if (rgb.size() == shown.size())
            copyColour(shown, rgb.format() == QImage::Format_RGB888
                                  ? rgb
                                  : rgb.convertToFormat(QImage::Format_RGB888));
    }
    return shown;
}

void EditorEngine::makeShownPhoto() {
    ShownPhotoJob job = shownPhotoJob();
    QImage made = job.make(progressToObserver());
    presentMadePhoto(std::move(made), job);
}

void EditorEngine::presentMadePhoto(QImage made, const ShownPhotoJob& job) {
    if (job.output) m_mask = job.mask;
    presentShownPhoto(std::move(made));
}

void EditorEngine::presentShownPhoto(QImage shown) {
    ResizeRule& rule = m_design.resize;
    if (!rule.active) {
        rule.newWidth = QString::number(m_unresized.width());
        rule.newHeight = QString::number(m_unresized.height());
    }
    // Deselecting redraws a layer, and an image layer's draw records its fractions: that must
    // happen against the photo it was placed on, not the one about to replace it.
    DeselectAll();
    // A layer that refused to draw on the photo going away may draw on the next one: it is judged
    // again when it is laid on that photo below.
    m_view.takeLayerRefusal();
    if (m_purpose == RenderPurpose::Output) restoreRunDesign();
    setResizeOutputText(ResizeRule::SizeText(shown.size()));
    m_view.setPhoto(std::move(shown));

    const int count = listedPhotos();
    if (currentPhotoIndex < 0 || currentPhotoIndex >= count) currentPhotoIndex = 0;
    if (m_design.hasFrame()) m_design.frame->ReSize();
    for (auto& layer : m_design.layers)
        layer->ReSize();
}

void EditorEngine::beginOutputRun() {
    m_runDesign.clear();
    for (const auto& layer : m_design.layers)
        m_runDesign.push_back(layer->RelativeValues());
    if (m_design.frame) m_runDesign.push_back(m_design.frame->RelativeValues());
}

void EditorEngine::endOutputRun() {
    restoreRunDesign();
    m_runDesign.clear();
}

void EditorEngine::restoreRunDesign() {
    const size_t layers = m_design.layers.size() + (m_design.frame ? 1 : 0);
    if (m_runDesign.size() != layers) return; // no run, or the design was replaced during it
    for (size_t i = 0; i < m_design.layers.size(); ++i)
        m_design.layers[i]->SetRelativeValues(m_runDesign[i]);
    if (m_design.frame) m_design.frame->SetRelativeValues(m_runDesign.back());
}

bool EditorEngine::applyResize(QSize target) {
    if (target == shownPhoto().size()) return false;
    if (target.isEmpty() || qint64(target.width()) * target.height() > kMaxPixels) return false;
    undoSave();
    QImage shown = m_unresized.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_design.resize.active = true;
    m_view.BeginUpdate();
    presentShownPhoto(shownPhotoJob().finish(std::move(shown), progressToObserver()));
    // The photo changed its shape: show it whole again, as a new photo is shown.
    FitToView();
    m_view.EndUpdate();
    undoSave();
    return true;
}

void EditorEngine::renderShownPhoto() {
    m_view.BeginUpdate();
    makeShownPhoto();
    m_view.EndUpdate();
}

void EditorEngine::resetResize() {
    undoSave();
    ResizeRule& rule = m_design.resize;
    rule.active = false;
    rule.unit = ResizeUnit::Pixels;
    rule.newWidth = QString::number(m_unresized.width());
    rule.newHeight = QString::number(m_unresized.height());
    m_view.BeginUpdate();
    const bool resized = m_unresized.size() != shownPhoto().size();
    presentShownPhoto(shownPhotoJob().finish(m_unresized, progressToObserver()));
    if (resized) FitToView();
    m_view.EndUpdate();
    undoSave();
}

RenderResult EditorEngine::showpic(const QImage& picture) {
    m_view.BeginUpdate();
    RenderResult result;
    try {
        QImage p = picture.format() == QImage::Format_ARGB32 ? picture
                                                             : picture.convertToFormat(QImage::Format_ARGB32);
        if (p.isNull()) throw Error(QStringLiteral("No picture to show"));
        // The transparency of the photo shown before (an animation's first frame) is not this
        // picture's.
        m_mask = QImage();
        m_undecoded = false;
        m_unresized = p;
        ResizeRule& rule = m_design.resize;
        if (rule.active) rule.Apply(p, nullptr);
        m_view.setPhoto(std::move(p));
    } catch (const std::exception& e) {
        result = RenderResult::failed(failureText(e));
    }
    m_view.EndUpdate();
    if (!result && m_prompts) m_prompts->message(kCannotRecognise, Prompts::Icon::Error);
    return result;
}

RenderResult EditorEngine::SavePicRead(const QString& source, const QString& target, bool toTemp,
                                       bool withDialog) {
    try {
        DeselectAll();
        EncodingParams params;
        if (!source.isEmpty()) params = source == m_loadedPath ? m_loadedParams : decode(source).params;
        throwOnAllocationFailure();
        checkLayerRefusal(true);
        // Rendered into the previous output's memory when it is free: a batch reuses one picture.
        // A new one is made here, where its pages can be asked for in large units.
        const QSize size = m_view.photoSize();
        if (rendersOutputInPlace && m_mask.isNull() && !size.isEmpty()) {
            // Only the output holds the photo's raster now (a picture someone else still shares is
            // copied by the first write, as ever).
            m_output = m_view.photo();
            m_view.setPhoto(QImage());
            m_unresized = QImage();
            if (m_loaded.cacheKey() == m_output.cacheKey()) m_loaded = QImage();
            for (const TRotLayer* layer : m_view.layers())
                compositeLayer(m_output, m_output.rect(), QPointF(0, 0), 1.0, *layer);
        } else {
            if (m_output.size() != size || m_output.format() != QImage::Format_ARGB32 ||
                !m_output.isDetached()) {
                m_output = QImage();
                m_output = allocateRaster(size);
            }
            m_view.renderOutput(m_output);
        }
        if (m_output.isNull()) {
            if (size.isEmpty()) throw Error(QStringLiteral("Nothing to render"));
            throw Error(QStringLiteral("not enough memory for the output picture of %1 x %2 pixels")
                            .arg(size.width())
                            .arg(size.height()));
        }
        // A batch turned, cut and resized the mask with the photo. In the editor the shown photo
        // carries the alpha itself, through every step the decoded mask did not take.
        const QImage mask =
            m_mask.isNull() || m_purpose == RenderPurpose::Output ? m_mask : alphaMask(m_view.photo());
        const bool withMask = !mask.isNull() && mask.size() == m_output.size();
        // Pixels of a photo that was not decoded are read only where its caller decoded them;
        // making all of them opaque would bring every page of the raster in.
        if (withMask || !m_undecoded) applyAlphaMask(m_output, withMask ? mask : QImage());
        if (withMask) uniteWithLayerCoverage(m_output, m_view.photo(), m_view);
        m_outputParams = params;

        if (withDialog) {
            const QString chosen = askSavePath(target).value_or(QString());
            if (!chosen.isEmpty()) encode(m_output, withMask, m_outputParams, chosen);
        }
        if (toTemp) {
            const QString folder = QFileInfo(target).absolutePath();
            if (!QDir().mkpath(folder))
                throw Error(QStringLiteral("%1: cannot create the folder").arg(folder));
            encode(m_output, withMask, m_outputParams, target);
        }
        return {};
    } catch (const std::exception& e) {
        if (m_prompts) m_prompts->message(QStringLiteral("Error!"), Prompts::Icon::Error);
        return RenderResult::failed(failureText(e));
    }
}

void EditorEngine::FitToView() {
    const QSize photo = m_view.photoSize();
    const QSize client = m_view.ClientSize;
    if (photo.isEmpty() || client.isEmpty()) return;
    const double W = photo.width(), H = photo.height();
    const double Wv = client.width(), Hv = client.height();
    double scale = Wv / W;
    if (Hv < std::nearbyint(Wv / (W / H))) scale = Hv / H;
    m_view.Scale = scale;
    m_view.OffsetHorz = std::floor((Wv - W * scale) / 2);
    m_view.OffsetVert = std::floor((Hv - H * scale) / 2);
    m_view.Changed();
    zoomChanged();
}

void EditorEngine::zoomChanged() {
    setZoomLabel(zoomLabel());
}

QString EditorEngine::zoomLabel() const {
    return QStringLiteral("%1 %").arg(static_cast<long long>(std::nearbyint(m_view.Scale * 100)));
}

} // namespace pellucor
