// Texture (effect 3), gradient (effect 5) and chalk (effect 7): glyphs filled with a pattern
// raster repeated from the target's top-left corner. Each pattern is made once per draw.

#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"
#include "platform/ImageCodec.h"
#include "textures/BuiltinTextures.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kNoFill = 0x00FFFFFFu;
// The degrees-to-radians factor of the stripe angle.
constexpr double kPi = 3.14;

QImage transparentTexture() {
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(0);
    return picture;
}

// Part of a length n that is ever seen within limit pixels (at least 1).
int visiblePart(std::int64_t n, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(n, 1, std::max(1, limit)));
}

// Nearest-neighbour source index of destination index i when n source pixels stretch over m.
int nearestSource(std::int64_t i, std::int64_t n, std::int64_t m) {
    return static_cast<int>(std::min<std::int64_t>(n - 1, (2 * i + 1) * n / (2 * m)));
}

TColor32 channelMix(TColor32 a, TColor32 b, std::int64_t num, std::int64_t den) {
    // trunc((1 − t)·a + t·b) with t = num / den, exact in integers.
    TColor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::int64_t ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
        out |= static_cast<TColor32>(((den - num) * ca + num * cb) / den) << shift;
    }
    return out;
}

} // namespace

QImage LoadTexture(const TTextLayer& layer) {
    QImage picture;
    try {
        if (layer.TextureID >= 1)
            picture = decodeData(textureJpeg(layer.TextureID), QStringLiteral("F%1.jpg").arg(layer.TextureID))
                          .image;
        else if (layer.TextureFile != QLatin1String("Load"))
            picture = decode(layer.TextureFile).image;
        else
            picture = layer.Src;
    } catch (const Error&) {
        // Unreadable or missing: the glyphs show nothing but their shadow.
        return transparentTexture();
    }
    if (picture.isNull()) return transparentTexture();
    return picture.format() == QImage::Format_ARGB32 ? picture
                                                     : picture.convertToFormat(QImage::Format_ARGB32);
}

QImage TextureTile(const QImage& picture, int height, QSize visible) {
    if (picture.isNull()) return {};
    const std::int64_t tileH = std::max(1, height);
    // Kept within 2^40: only the visible part is ever made.
    const double width = std::nearbyint(static_cast<double>(tileH) * picture.width() / picture.height());
    const auto tileW = static_cast<std::int64_t>(std::clamp(width, 1.0, 1099511627776.0));
    const QImage source =
        picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    QImage tile(visiblePart(tileW, visible.width()), visiblePart(tileH, visible.height()),
                QImage::Format_ARGB32);
    if (tile.isNull()) return {};
    std::vector<int> columns(static_cast<size_t>(tile.width()));
    for (int x = 0, xEnd = tile.width(); x < xEnd; ++x)
        columns[static_cast<size_t>(x)] = nearestSource(x, source.width(), tileW);
    for (int y = 0; y < tile.height(); ++y) {
        const auto* from =
            reinterpret_cast<const quint32*>(source.constScanLine(nearestSource(y, source.height(), tileH)));
        auto* to = reinterpret_cast<quint32*>(tile.scanLine(y));
        for (int x = 0, xEnd = tile.width(); x < xEnd; ++x)
            to[x] = from[columns[static_cast<size_t>(x)]];
    }
    return tile;
}

void DrawTextTexture(TTextLayer& layer, QImage& target) {
    const double sy = layer.ScaleY;
    // One line high, so every line shows the same band of the picture.
    const int height =
        roundHalfEven(layer.LineHeight * sy + sy * layer.LineSpace + 2.0 * layer.SpaceT + layer.rect1.bottom);
    const QBrush texture = effects::tileBrush(TextureTile(LoadTexture(layer), height, target.size()));
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        effects::shadowPlain(layer, target, piece);
        QPainterPath glyphs = layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y);
        effects::Painter painter(target);
        if (!layer.isSP) {
            if (layer.TextureStroke) {
                painter.strokeThin(glyphs, kWhite);
                QPainterPath evenOdd = glyphs;
                evenOdd.setFillRule(Qt::OddEvenFill);
                painter.fill(evenOdd, kWhite);
                glyphs.translate(1.2, 1.2);
            }
            painter.fill(glyphs, texture);
        } else {
            painter.fill(glyphs, texture);
            if (layer.TextureStroke) {
                painter.strokeThin(glyphs, kRed);
                painter.strokeThin(glyphs, kRed);
            }
        }
    }
}

QImage GradientRaster(QSize size, TColor32 Gradient1, TColor32 Gradient2, int Direction) {
    if (size.isEmpty()) return {};
    QImage gradient(size, QImage::Format_ARGB32);
    if (gradient.isNull()) return {};
    const int w = size.width(), h = size.height();
    if (Direction != 1) {
        auto* first = reinterpret_cast<quint32*>(gradient.scanLine(0));
        for (int x = 0; x < w; ++x)
            first[x] = channelMix(Gradient2, Gradient1, x, w);
        for (int y = 1; y < h; ++y)
            std::copy_n(first, w, reinterpret_cast<quint32*>(gradient.scanLine(y)));
    } else {
        for (int y = 0; y < h; ++y)
            std::fill_n(reinterpret_cast<quint32*>(gradient.scanLine(y)), w,
                        channelMix(Gradient1, Gradient2, y, h));
    }
    return gradient;
}

void DrawTextGradient(TTextLayer& layer, QImage& target) {
    // One gradient over the whole layer. Each row (horizontal) or column (vertical) repeats, so a
    // single row or column of it, repeated, paints the same pixels.
    const QSize size(layer.LayerW, layer.LayerH);
    const QSize strip = layer.Direction != 1 ? QSize(size.width(), 1) : QSize(1, size.height());
    const QImage gradient =
        GradientRaster(size.isEmpty() ? QSize() : strip, layer.Gradient1, layer.Gradient2, layer.Direction);
    const QBrush brush = effects::tileBrush(gradient);
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        effects::shadowPlain(layer, target, piece);
        const QPainterPath glyphs = layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y);
        effects::Painter painter(target);
        painter.fill(glyphs, brush);
        if (layer.isSP && layer.TextureStroke) {
            painter.strokeThin(glyphs, kRed);
            painter.strokeThin(glyphs, kRed);
        }
    }
}

QImage ChalkTile(std::int64_t Line_Width, int chalk_angle, TColor32 colour, QSize visible) {
    const std::int64_t side = 3 * std::clamp<std::int64_t>(Line_Width, 0, std::int64_t{1} << 40);
    if (side < 1) return {};
    QImage tile(visiblePart(side, visible.width()), visiblePart(side, visible.height()),
                QImage::Format_ARGB32);
    if (tile.isNull()) return {};
    tile.fill(kNoFill);
    const double s = static_cast<double>(side);
    const double theta = chalk_angle * 45.0 * kPi / 180.0;
    const double c = std::cos(theta), sn = std::sin(theta);
    // The vertical line through the centre, 1.5 s each way, turned about the centre so that its
    // lower end goes towards the right.
    auto turned = [&](double dy) { return QPointF(dy * sn + s / 2, dy * c + s / 2); };
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgba(colour), static_cast<double>(Line_Width), Qt::SolidLine,
                        Qt::SquareCap, Qt::RoundJoin));
    painter.drawLine(turned(-1.5 * s), turned(1.5 * s));
    return tile;
}

void DrawTextChalk(TTextLayer& layer, QImage& target) {
    const QBrush stripes =
        effects::tileBrush(ChalkTile(layer.Line_Width, layer.chalk_angle, layer.Color, target.size()));
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        effects::hollowPiece(layer, target, piece);
        effects::Painter painter(target);
        painter.fill(layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y), stripes);
    }
}

} // namespace pellucor
