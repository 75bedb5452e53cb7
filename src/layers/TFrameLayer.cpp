/*
 * Loads a border picture, stretches it to the photo and hands it to the view layer as its raster.
 * The constructor and SetFrameFile decode into Src and size the raster through FitRasterToPhoto;
 * Draw then fills that raster from Src. ReSize lays the raster out for the photo's current size
 * and calls Draw itself. Mirroring works on a copy, so Src keeps the picture as loaded.
 */
#include "layers/TFrameLayer.h"

#include "layers/Combine.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QFileInfo>

#include <cmath>

namespace pellucor {

// Relies on a three-character extension at a fixed place: "s_png_Gold.jpg" first becomes
// "s_png_Gold.png", then loses its first six characters to give "Gold.png".
QString TFrameLayer::FramePathFromPreview(const QString& previewPath) {
    const QFileInfo info(previewPath);
    QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    // "s_" + ext + "_" + name: the 3rd to 5th characters are the frame's extension.
    name = base + u'.' + name.mid(2, 3);
    name = name.mid(6);
    const QString folder = info.path();
    return folder == QLatin1String(".") && !previewPath.contains(u'/') ? name : folder + u'/' + name;
}

QImage TFrameLayer::LoadFramePicture(const QString& framePath) {
    DecodedImage decoded = decode(framePath);
    QImage picture = decoded.image.format() == QImage::Format_ARGB32
                         ? std::move(decoded.image)
                         : decoded.image.convertToFormat(QImage::Format_ARGB32);
    const QString ext = QFileInfo(framePath).suffix().toUpper();
    if (ext == QLatin1String("PNG") || ext == QLatin1String("TGA")) {
        if (!decoded.hasAlpha) {
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
                for (int x = 0, xEnd = picture.width(); x < xEnd; ++x)
                    row[x] |= 0xFF000000u;
            }
        }
        return picture;
    }
    // No alpha of its own: the inverted grey is the alpha, the colour white.
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0, xEnd = picture.width(); x < xEnd; ++x) {
            const quint32 p = row[x];
            const int grey = qGray(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
            // Black gets alpha 255, white 0, and a grey of 200 gets 55; the alpha the pixel had
            // before is ignored.
            row[x] = quint32(255 - grey) << 24 | 0x00FFFFFFu;
        }
    }
    return picture;
}

TFrameLayer::TFrameLayer(const QString& _File, PhotoView* _Layer) : TLayer(_Layer) {
    ID = 3;
    ImageView = _Layer;
    filename = _File;
    CreateViewLayer();
    Layer->MouseEvents = false; // a frame takes no pointer interaction
    Layer->Combine = combineNormal;
    if (_File == QLatin1String("Load")) {
        Src = QImage(10, 10, QImage::Format_ARGB32);
        Src.fill(0);
    } else {
        filename = FramePathFromPreview(_File);
        try {
            Src = LoadFramePicture(filename);
        } catch (const Error&) {
            // A frame that cannot be decoded becomes a fully transparent 10 × 10 picture, so the
            // constructor still yields a usable layer.
            Src = QImage(10, 10, QImage::Format_ARGB32);
            Src.fill(0);
        }
    }
    LayerW = OLD_W = Src.width();
    LayerH = OLD_H = Src.height();
    Layer->Scaled = true;
    FitRasterToPhoto();
    AutoCalcSize();
}

void TFrameLayer::FitRasterToPhoto() {
    const QSize photo = PhotoSize();
    Layer->SetBitmapSize(photo.width(), photo.height());
    const float cx = photo.width() / 2.0f, cy = photo.height() / 2.0f;
    Layer->BitmapCenter = {cx, cy};
    Layer->Position = {cx, cy};
}

bool TFrameLayer::SetFrameFile() {
    if (filename.isEmpty()) {
        Layer->SetBitmapSize(0, 0);
        Layer->Changed();
        return true;
    }
    // On entry filename must hold a preview path. It is overwritten with the frame path, so set a
    // preview path again before another call.
    const QString framePath = FramePathFromPreview(filename);
    filename = framePath;
    QImage picture;
    try {
        picture = LoadFramePicture(framePath);
    } catch (const Error&) {
        return false; // the frame stays as it was
    }
    // Src is replaced only once decoding has succeeded. The raster is sized below but not filled
    // from Src, so a Draw must follow.
    Src = std::move(picture);
    LayerW = OLD_W = Src.width();
    LayerH = OLD_H = Src.height();
    FitRasterToPhoto();
    return true;
}

void TFrameLayer::Draw() {
    if (!Layer || Layer->Bitmap.isNull()) return;
    // Mirror a copy, so the mirroring never accumulates from draw to draw.
    QImage picture = Src.copy();
    mirrorInPlace(picture, flip_v, flip_h);
    // The raster's current size is the target, so it must be sized before drawing; the picture's
    // aspect ratio is not kept.
    Layer->Bitmap = quickResample(picture, Layer->Bitmap.width(), Layer->Bitmap.height());
    Layer->Combine = combineNormal;
    Layer->Changed();
}

void TFrameLayer::ReSize() {
    const QSize photo = PhotoSize();
    if (!Layer || photo.isEmpty()) return;
    const double W = photo.width(), H = photo.height();
    // Going on would size a raster for a frame that was removed. A null raster with a filename is
    // still laid out.
    if (Layer->Bitmap.isNull() && filename.isEmpty()) return; // no frame chosen
    // Only the width is relative: auto_w 0.5 on an 800 × 600 photo gives a 400 × 600 raster.
    Layer->SetBitmapSize(roundHalfEvenClamped(W * auto_w), int(H));
    const float x = float(W * auto_x), y = float(H * auto_y);
    Layer->BitmapCenter = {x, y};
    Layer->Position = {x, y};
    Draw();
}

} // namespace pellucor
