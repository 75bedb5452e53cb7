#include "layers/TImageLayer.h"

#include "layers/BlendModes.h"
#include "layers/PhotoView.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pellucor {
namespace {

constexpr int kEmptyPictureSide = 10;

QImage emptyPicture() {
    QImage picture(kEmptyPictureSide, kEmptyPictureSide, QImage::Format_ARGB32);
    picture.fill(0);
    return picture;
}

// round(x / 255) for x ≥ 0. x / 255 is never exactly half-way for whole x, so no tie rule applies.
inline int div255Round(int x) {
    return (2 * x + 255) / 510;
}

// Source taps of each target index along one axis: target i reads idx[k] with weight w[k] for k in
// [start[i], start[i + 1]).
struct AxisTaps {
    std::vector<int> start, idx;
    std::vector<float> w;
};

// Taps of the first count target indices of an n -> m resampling.
AxisTaps axisTaps(int n, int m, int count) {
    AxisTaps taps;
    taps.start.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        taps.start.push_back(int(taps.idx.size()));
        if (m == n) {
            taps.idx.push_back(i);
            taps.w.push_back(1.0f);
        } else if (m < n) {
            // Area average: every source pixel weighs by the part of it inside the target pixel.
            const double scale = double(n) / m;
            const double lo = i * scale, hi = std::min((i + 1) * scale, double(n));
            for (int j = int(std::floor(lo)); j < n && j < hi; ++j) {
                const double overlap = std::min(hi, j + 1.0) - std::max(lo, double(j));
                if (overlap > 0) {
                    taps.idx.push_back(j);
                    taps.w.push_back(float(overlap / scale));
                }
            }
        } else {
            const double pos = std::clamp((i + 0.5) * n / m - 0.5, 0.0, double(n - 1));
            const int j0 = int(pos);
            const int j1 = std::min(j0 + 1, n - 1);
            const float f = float(pos - j0);
            taps.idx.push_back(j0);
            taps.w.push_back(1.0f - f);
            taps.idx.push_back(j1);
            taps.w.push_back(f);
        }
    }
    taps.start.push_back(int(taps.idx.size()));
    return taps;
}

} // namespace

QImage quickResample(const QImage& input, int w, int h) {
    return quickResample(input, w, h, QSize(w, h));
}

QImage quickResample(const QImage& input, int w, int h, QSize part) {
    if (w <= 0 || h <= 0) return QImage();
    // Every target pixel depends only on its own column's and row's taps, so the top-left part
    // is computed alone and equals the same part of the whole.
    const int ow = std::clamp(part.width(), 0, w), oh = std::clamp(part.height(), 0, h);
    if (ow == 0 || oh == 0) return QImage();
    const QImage source =
        input.format() == QImage::Format_ARGB32 ? input : input.convertToFormat(QImage::Format_ARGB32);
    const int sw = source.width(), sh = source.height();
    QImage out(ow, oh, QImage::Format_ARGB32);
    if (out.isNull()) return out;
    if (sw <= 0 || sh <= 0) {
        out.fill(0);
        return out;
    }
    if (sw == w && sh == h) return ow == w && oh == h ? source.copy() : source.copy(0, 0, ow, oh);

    const AxisTaps xs = axisTaps(sw, w, ow), ys = axisTaps(sh, h, oh);
    // One row of the vertically combined source: alpha and alpha-weighted red, green, blue.
    std::vector<float> acc(size_t(sw) * 4);
    for (int ty = 0; ty < oh; ++ty) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = ys.start[size_t(ty)]; k < ys.start[size_t(ty) + 1]; ++k) {
            const float wy = ys.w[size_t(k)];
            const auto* row = reinterpret_cast<const quint32*>(source.constScanLine(ys.idx[size_t(k)]));
            float* a = acc.data();
            for (int sx = 0; sx < sw; ++sx, a += 4) {
                const quint32 p = row[sx];
                const float alpha = float(p >> 24) * wy;
                a[0] += alpha;
                a[1] += alpha * float((p >> 16) & 0xFF);
                a[2] += alpha * float((p >> 8) & 0xFF);
                a[3] += alpha * float(p & 0xFF);
            }
        }
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(ty));
        for (int tx = 0; tx < ow; ++tx) {
            float s[4] = {0, 0, 0, 0};
            for (int k = xs.start[size_t(tx)]; k < xs.start[size_t(tx) + 1]; ++k) {
                const float wx = xs.w[size_t(k)];
                const float* a = acc.data() + size_t(xs.idx[size_t(k)]) * 4;
                s[0] += a[0] * wx;
                s[1] += a[1] * wx;
                s[2] += a[2] * wx;
                s[3] += a[3] * wx;
            }
            // Sums of non-negative weights: adding a half and truncating rounds like lround.
            const int alpha = std::clamp(int(s[0] + 0.5f), 0, 255);
            if (alpha == 0 || s[0] <= 0) {
                dst[tx] = 0;
                continue;
            }
            const float inv = 1.0f / s[0];
            auto channel = [&](float v) { return quint32(std::clamp(int(v * inv + 0.5f), 0, 255)); };
            dst[tx] = quint32(alpha) << 24 | channel(s[1]) << 16 | channel(s[2]) << 8 | channel(s[3]);
        }
    }
    return out;
}

void mirrorInPlace(QImage& picture, bool vertical, bool horizontal) {
    const int w = picture.width(), h = picture.height();
    if (vertical) {
        std::vector<quint32> spare(size_t(std::max(w, 0)));
        for (int y = 0; y < h / 2; ++y) {
            auto* top = picture.scanLine(y);
            auto* bottom = picture.scanLine(h - 1 - y);
            std::memcpy(spare.data(), top, size_t(w) * 4);
            std::memcpy(top, bottom, size_t(w) * 4);
            std::memcpy(bottom, spare.data(), size_t(w) * 4);
        }
    }
    if (horizontal) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
            std::reverse(row, row + w);
        }
    }
}

TImageLayer::TImageLayer(const QString& _File, PhotoView* _Layer, TRototaBack _fun) : TLayer(_Layer) {
    ID = 1;
    filename = _File;
    fun = std::move(_fun);
    CreateViewLayer();

    if (!_File.isEmpty()) {
        try {
            // The codec hands back the file's merged picture with alpha 255 where it has none.
            DecodedImage decoded = decode(_File);
            Src = decoded.image.format() == QImage::Format_ARGB32
                      ? std::move(decoded.image)
                      : decoded.image.convertToFormat(QImage::Format_ARGB32);
            if (Src.isNull()) m_loadError = QStringLiteral("%1: the picture is empty").arg(_File);
        } catch (const Error& e) {
            m_loadError = e.message();
        }
    }
    if (Src.isNull() || Src.width() < 1 || Src.height() < 1) Src = emptyPicture();
    Src_bak = Src.copy();
    SetShadow(Shadow, color, Shadow_alpha);

    Layer->Bitmap = Src.copy();
    Layer->Combine = combineNormal;
    LayerW = OLD_W = Layer->Bitmap.width();
    LayerH = OLD_H = Layer->Bitmap.height();
    Layer->Scaled = true;
    Layer->BitmapCenter = {LayerW / 2.0f, LayerH / 2.0f};
    PlaceAtRandom(*QRandomGenerator::global());
    ReBuildPoint();
    AutoCalcSize();
}

TImageLayer::~TImageLayer() = default;

void TImageLayer::SetShadow(std::int32_t dis, TColor shadowColor, std::int32_t _alpha) {
    if (dis < 1) return;
    const QImage& S = Src_bak;
    const int w = S.width(), h = S.height();
    const qint64 pixels = qint64(w + qint64(dis)) * (h + qint64(dis));
    QImage out;
    if (pixels <= kMaxPixels) out = QImage(w + dis, h + dis, QImage::Format_ARGB32);
    if (out.isNull()) {
        // No memory for the shadowed picture: draw it without a shadow rather than not at all.
        Src = S.copy();
        return;
    }
    const int shadowR = int(shadowColor & 0xFF), shadowG = int((shadowColor >> 8) & 0xFF),
              shadowB = int((shadowColor >> 16) & 0xFF);
    const int k = _alpha;
    for (int y = 0; y < h + dis; ++y) {
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
        const auto* picture = y < h ? reinterpret_cast<const quint32*>(S.constScanLine(y)) : nullptr;
        const auto* silhouette =
            y >= dis ? reinterpret_cast<const quint32*>(S.constScanLine(y - dis)) : nullptr;
        for (int x = 0; x < w + dis; ++x) {
            int r = shadowR, g = shadowG, b = shadowB, a = 0;
            // The silhouette: the picture's alpha less k, moved by dis right and down.
            if (silhouette && x >= dis) a = std::max(int(silhouette[x - dis] >> 24) - k, 0);
            // The picture over it, with its own alpha as the mask (mask-composite).
            if (picture && x < w) {
                const quint32 p = picture[x];
                const int m = int(p >> 24);
                if (m != 0) {
                    const int n = 255 - m;
                    r = std::min(div255Round(int((p >> 16) & 0xFF) * m) + div255Round(r * n), 255);
                    g = std::min(div255Round(int((p >> 8) & 0xFF) * m) + div255Round(g * n), 255);
                    b = std::min(div255Round(int(p & 0xFF) * m) + div255Round(b * n), 255);
                    a = std::min(div255Round(m * m) + div255Round(a * n), 255);
                }
            }
            dst[x] = quint32(a) << 24 | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
        }
    }
    Src = std::move(out);
}

void TImageLayer::Draw() {
    if (!Layer) return;
    if (Shadow < 1)
        Src = Src_bak.copy();
    else
        SetShadow(Shadow, color, Shadow_alpha);

    const QSize tileSize(std::max(OLD_W, 1), std::max(OLD_H, 1));
    if (!isTile && TILEOFF) {
        Layer->SetBitmapSize(OLD_W, OLD_H);
        Layer->BitmapCenter = {Layer->Bitmap.width() / 2.0f, Layer->Bitmap.height() / 2.0f};
        ReBuildPoint();
        TILEOFF = false;
    }

    mirrorInPlace(Src, flip_v, flip_h);
    QImage tile;
    m_tilePart = QSize();
    if (isTile) {
        // The canvas (D × D) never shows more of a tile than its top-left D × D: only that part
        // is made, so a stored tile size far beyond the photo costs no more than the canvas.
        // Beyond the canvas limit no tile is made at all; the canvas is refused below.
        const std::int64_t side = tileCanvasSide(PhotoSize());
        if (side * side <= kMaxTileCanvasPixels) {
            tile = quickResample(Src, tileSize.width(), tileSize.height(), QSize(int(side), int(side)));
            m_tilePart = tile.size();
        }
    } else if (!Layer->Bitmap.isNull()) {
        Layer->Bitmap = quickResample(Src, Layer->Bitmap.width(), Layer->Bitmap.height());
    }
    AutoCalcSize();

    if (isTile) {
        if (!BuildTileCanvas(tile, PhotoSize(), tileSize)) {
            // The canvas would be too large: the raster shows nothing until the next Draw.
            Layer->Bitmap.fill(0);
            Layer->Changed();
            return;
        }
        TILEOFF = true;
    }
    Layer->Changed();
    InstallBlendMode(*this);
    if (is_Select && !isTile) DrawSelectBox();
}

void TImageLayer::ReSize() {
    const QSize photo = PhotoSize();
    if (!Layer || photo.isEmpty()) return;
    const QSize size = ApplyRelativePlacement(photo);
    Layer->SetBitmapSize(size.width(), size.height());
    Layer->BitmapCenter = {size.width() / 2.0f, size.height() / 2.0f};
    is_Select = false;
    ReBuildPoint();
    Draw();
}

} // namespace pellucor
