#include "editor/EditorEngine.h"

#include "adjustments/EffectCatalogue.h"
#include "editor/AlphaChannel.h"
#include "layers/Compositor.h"
#include "platform/Error.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"
#include "textures/BuiltinTextures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

namespace pellucor {
namespace {

const QString kCannotRecognise = QStringLiteral("The image can not be recognized, please add another image.");

// Formats whose alpha becomes the transparency mask; other files are shown opaque.
bool keepsAlpha(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == QLatin1String("PNG") || ext == QLatin1String("TGA") || ext == QLatin1String("PSD");
}

// "Aged photo" multiplies by the aged-film texture built into the program; decoded once.
void installAgedFilmTexture() {
    static std::once_flag once;
    std::call_once(once, [] {
        setAgedFilmTextureProvider([] {
            static const QImage texture = [] {
                try {
                    return decodeData(agedFilmJpeg(), QStringLiteral("AgedFilm.jpg")).image;
                } catch (const Error&) {
                    return QImage();
                }
            }();
            return texture;
        });
    });
}

// Accumulates in the alpha byte what the layers cover of each pixel, a layer over the layers
// before it as alpha compositing does ("over").
void combineCoverage(const quint32* src, quint32* dst, int count, int masterAlpha) {
    for (int i = 0; i < count; ++i) {
        const quint32 c = ((src[i] >> 24) * static_cast<quint32>(masterAlpha) + 127) / 255;
        if (c == 0) continue;
        const quint32 d = dst[i] >> 24;
        dst[i] = (c + d - (c * d + 127) / 255) << 24;
    }
}

// The output's alpha becomes the union of the photo's alpha and what the layers cover, so a
// watermark laid on a transparent part of the photo is not cut away with it. There the layers
// were blended with the colours hidden under the transparent pixels; those are taken out again:
// over a photo pixel P of alpha a, layers rendered as O with coverage c show P + (O - P) / u,
// where u = a + c - a c is the union (on opaque pixels u = 1 and O stays as it is).
void uniteWithLayerCoverage(QImage& output, const QImage& photo, const PhotoView& view) {
    QImage coverage(output.size(), QImage::Format_ARGB32);
    if (coverage.isNull()) throw Error(QStringLiteral("Not enough memory for the output's alpha"));
    coverage.fill(0);
    for (TRotLayer* layer : view.layers()) {
        if (!layer->Combine) continue; // a layer that draws nothing covers nothing
        struct Restore {
            TRotLayer* layer;
            CombineSpanFn own;
            ~Restore() { layer->Combine = own; }
        } restore{layer, layer->Combine};
        layer->Combine = combineCoverage;
        compositeLayer(coverage, coverage.rect(), QPointF(0, 0), 1.0, *layer);
    }
    for (int y = 0; y < output.height(); ++y) {
        auto* out = reinterpret_cast<quint32*>(output.scanLine(y));
        const auto* under = reinterpret_cast<const quint32*>(photo.constScanLine(y));
        const auto* covered = reinterpret_cast<const quint32*>(coverage.constScanLine(y));
        for (int x = 0, w = output.width(); x < w; ++x) {
            const int c = static_cast<int>(covered[x] >> 24), a = static_cast<int>(out[x] >> 24);
            if (c == 0 || a == 255) continue;
            const int u = c + a - (c * a + 127) / 255;
            auto channel = [&](int shift) {
                const int p = static_cast<int>(under[x] >> shift & 0xFF),
                          o = static_cast<int>(out[x] >> shift & 0xFF);
                const int d = (o - p) * 255;
                return static_cast<quint32>(std::clamp(p + (d >= 0 ? d + u / 2 : d - u / 2) / u, 0, 255));
            };
            out[x] = static_cast<quint32>(u) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
}

} // namespace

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
    installAgedFilmTexture();
    effectWork = [this](int id, QImage& rgb888, bool Def, int strength) {
        EffectOptions options;
        options.progress = [this](int percent) {
            if (m_observer) m_observer->progress(percent, true);
        };
        applyPhotoEffect(id, rgb888, Def, strength, options);
    };
    m_view.prompts = prompts;
    m_view.onChanged = [this](const QRect& photoRect) {
        if (m_observer) m_observer->viewChanged(photoRect);
    };
    m_viewState.zoomLabel = zoomLabel();
    m_loaded = startupPicture();
    m_unresized = m_loaded;
    m_view.setPhoto(m_unresized);
}

EditorEngine::~EditorEngine() {
    // Layers leave the view before it goes.
    m_design.layers.clear();
    m_design.frame.reset();
}

QStringList EditorEngine::photoNames() const {
    QStringList names;
    if (photoList)
        for (int i = 0; i < photoList->count(); ++i)
            names << photoList->at(i).name;
    return names;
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
    RenderResult result;
    bool decoded = true;
    bool rendered = true;
    m_view.BeginUpdate();
    try {
        if (!path.isEmpty()) {
            m_purpose = purpose;
            m_mask = QImage();
            m_loadedMask = QImage();
            if (purpose == RenderPurpose::Output) {
                // The batch is done with the previous photo: let it go before the next one is
                // decoded, so two photos never sit in memory at once.
                m_loaded = QImage();
                m_unresized = QImage();
                m_view.setPhoto(QImage());
            }
            try {
                DecodedImage d = decode(path);
                QImage picture = d.image.format() == QImage::Format_ARGB32
                                     ? std::move(d.image)
                                     : d.image.convertToFormat(QImage::Format_ARGB32);
                if (picture.isNull()) throw Error(QStringLiteral("%1: no picture").arg(path));
                if (keepsAlpha(path) && d.hasAlpha)
                    m_loadedMask = alphaMask(picture);
                else if (d.hasAlpha)
                    applyAlphaMask(picture, QImage()); // other formats are shown opaque
                m_loaded = std::move(picture);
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
        if (decoded || m_unresized.isNull()) renderFromLoaded();
        setProgress(100, m_viewState.progressVisible);
        finishShownPhoto(m_unresized);
        throwOnAllocationFailure();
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
    if (m_purpose == RenderPurpose::Preview && onMarkSamplePhoto) onMarkSamplePhoto(currentPhotoIndex);
    FitToView();
    setZoomButtons(true, false);
    setProgress(0, false);
    return result;
}

void EditorEngine::throwOnAllocationFailure() {
    const QSize failed = m_view.takeAllocationFailure();
    if (failed.isValid())
        throw Error(QStringLiteral("not enough memory for a layer of %1 x %2 pixels")
                        .arg(failed.width())
                        .arg(failed.height()));
}

void EditorEngine::renderFromLoaded() {
    // The mask follows rotation, crop and resize only while a batch runs.
    m_mask = m_loadedMask;
    const bool output = m_purpose == RenderPurpose::Output;
    QImage* mask = output && !m_mask.isNull() ? &m_mask : nullptr;
    QImage photo = m_loaded;
    if (rotation.applyToAllImages && !rotation.isNeutral()) applyRotation(photo, mask, rotation, output);
    applyCrop(photo, mask, crop);
    m_unresized = std::move(photo);
}

void EditorEngine::finishShownPhoto(QImage shown) {
    ResizeRule& rule = m_design.resize;
    if (rule.active) {
        rule.Apply(shown, m_purpose == RenderPurpose::Output && !m_mask.isNull() ? &m_mask : nullptr);
    } else {
        rule.newWidth = QString::number(m_unresized.width());
        rule.newHeight = QString::number(m_unresized.height());
    }
    presentShownPhoto(std::move(shown));
}

void EditorEngine::presentShownPhoto(QImage shown) {
    // Deselecting redraws a layer, and an image layer's draw records its fractions: that must
    // happen against the photo it was placed on, not the one about to replace it.
    DeselectAll();
    setResizeOutputText(ResizeRule::SizeText(shown.size()));
    // Without a mask the photo is opaque already; touching it would copy a shared picture.
    if (!m_mask.isNull() && m_mask.size() == shown.size()) applyAlphaMask(shown, m_mask);

    // The effect changes the photo only; the layers lie above it.
    const int id = m_design.effectId;
    if (id >= 0 && id < kEffectStrengthCount && effectWork) {
        QImage rgb = shown.convertToFormat(QImage::Format_RGB888);
        effectWork(id, rgb, true, m_design.effectStrengths[static_cast<size_t>(id)]);
        if (rgb.size() == shown.size())
            copyColour(shown, rgb.format() == QImage::Format_RGB888
                                  ? rgb
                                  : rgb.convertToFormat(QImage::Format_RGB888));
    }
    m_view.setPhoto(std::move(shown));

    const int count = photoCount ? photoCount() : 0;
    if (currentPhotoIndex < 0 || currentPhotoIndex >= count) currentPhotoIndex = 0;
    if (m_design.hasFrame()) m_design.frame->ReSize();
    for (auto& layer : m_design.layers)
        layer->ReSize();
}

bool EditorEngine::applyResize(QSize target) {
    if (target == shownPhoto().size()) return false;
    if (target.isEmpty() || qint64(target.width()) * target.height() > kMaxPixels) return false;
    if (undoSave) undoSave();
    QImage shown = m_unresized.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_design.resize.active = true;
    m_view.BeginUpdate();
    presentShownPhoto(std::move(shown));
    m_view.EndUpdate();
    if (undoSave) undoSave();
    return true;
}

void EditorEngine::resetResize() {
    if (undoSave) undoSave();
    ResizeRule& rule = m_design.resize;
    rule.active = false;
    rule.unit = ResizeUnit::Pixels;
    rule.newWidth = QString::number(m_unresized.width());
    rule.newHeight = QString::number(m_unresized.height());
    m_view.BeginUpdate();
    presentShownPhoto(m_unresized);
    m_view.EndUpdate();
    if (undoSave) undoSave();
}

RenderResult EditorEngine::showpic(const QImage& picture) {
    m_view.BeginUpdate();
    RenderResult result;
    try {
        QImage p = picture.format() == QImage::Format_ARGB32 ? picture
                                                             : picture.convertToFormat(QImage::Format_ARGB32);
        if (p.isNull()) throw Error(QStringLiteral("No picture to show"));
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
        // Rendered into the previous output's memory when it is free: a batch reuses one picture.
        m_view.renderOutput(m_output);
        if (m_output.isNull()) {
            const QSize size = m_view.photoSize();
            if (size.isEmpty()) throw Error(QStringLiteral("Nothing to render"));
            throw Error(QStringLiteral("not enough memory for the output picture of %1 x %2 pixels")
                            .arg(size.width())
                            .arg(size.height()));
        }
        const bool withMask = !m_mask.isNull() && m_mask.size() == m_output.size();
        applyAlphaMask(m_output, withMask ? m_mask : QImage());
        if (withMask) uniteWithLayerCoverage(m_output, m_view.photo(), m_view);
        m_outputParams = params;

        if (withDialog) {
            const QString chosen = askSavePath ? askSavePath(target) : QString();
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

void EditorEngine::setObserver(EditorObserver* observer) {
    m_observer = observer;
}

void EditorEngine::setZoomButtons(bool hundredVisible, bool fitVisible) {
    if (m_viewState.hundredButtonVisible == hundredVisible && m_viewState.fitButtonVisible == fitVisible)
        return;
    m_viewState.hundredButtonVisible = hundredVisible;
    m_viewState.fitButtonVisible = fitVisible;
    notify(EditorChange::ViewState);
}

void EditorEngine::setProgress(int value, bool visible) {
    if (m_viewState.progressValue == value && m_viewState.progressVisible == visible) return;
    m_viewState.progressValue = value;
    m_viewState.progressVisible = visible;
    if (m_observer) m_observer->progress(value, visible);
}

void EditorEngine::setPathLabel(const QString& text) {
    if (m_viewState.pathLabel == text) return;
    m_viewState.pathLabel = text;
    notify(EditorChange::ViewState);
}

void EditorEngine::setResizeOutputText(const QString& text) {
    if (m_viewState.resizeOutputText == text) return;
    m_viewState.resizeOutputText = text;
    notify(EditorChange::ViewState);
}

void EditorEngine::zoomChanged() {
    const QString label = zoomLabel();
    if (m_viewState.zoomLabel == label) return;
    m_viewState.zoomLabel = label;
    notify(EditorChange::ViewState);
}

QString EditorEngine::zoomLabel() const {
    return QStringLiteral("%1 %").arg(static_cast<long long>(std::nearbyint(m_view.Scale * 100)));
}

} // namespace pellucor
