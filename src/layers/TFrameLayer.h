#pragma once

// TFrameLayer: a decorative border picture stretched over the whole photo, whatever its aspect.
// At most one per design, re-laid before the other layers, never selected, turned or tiled, and
// combined by plain alpha blending.

#include "layers/TLayer.h"

#include <QImage>
#include <QString>

namespace pellucor {

// The stored values a frame layer adds to TLayer's.
struct TFrameLayerValues {
    QString filename;        // the frame picture's path, "Load" for a picture from a template, or empty
    std::uint32_t color = 0; // TColor; stored, not drawn
    bool flip_v = false;
    bool flip_h = false;
    QImage Src_bak; // declared, not used by this kind
};

class TFrameLayer : public TLayer, public TFrameLayerValues {
public:
    // _File: a preview path of the frame library ("…/s_png_Gold.jpg"), or "Load" when a template
    // reader fills Src afterwards.
    TFrameLayer(const QString& _File, PhotoView* _Layer);

    void Draw() override;
    void ReSize() override;
    QString FileName() const override { return filename; }

    // Reloads the frame from the preview path in filename; an empty filename removes the frame
    // (raster 0 × 0). A picture that cannot be decoded leaves the frame as it was (false).
    bool SetFrameFile();

    // "s_png_Gold.jpg" → "Gold.png" in the same folder.
    static QString FramePathFromPreview(const QString& previewPath);
    // The frame picture as the layer draws it: PNG and TGA keep their colour and alpha; any other
    // picture carries no alpha of its own, so its inverted grey becomes the alpha and its colour
    // white (dark lines turn into an opaque white border). Throws pellucor::Error.
    static QImage LoadFramePicture(const QString& framePath);

private:
    // Sizes the raster to the photo and centres it on it.
    void FitRasterToPhoto();
};

} // namespace pellucor
