#pragma once

// Reduction of an ARGB32 picture to an indexed one of at most 256 colours, for GIF output.
// Pictures with few enough colours keep them exactly; others go through median cut over a
// 5-bit-per-channel histogram, each box represented by the mean of the pixels in it, and every
// pixel mapped to the nearest palette colour.

#include <QImage>
#include <QVector>

#include <cstdint>
#include <vector>

namespace pellucor::codec {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices; // row after row
    QVector<QRgb> palette;        // opaque colours; at most maxColours entries
    int transparentIndex = -1;    // the palette entry (after the colours) for alpha < 128
};

// picture: Format_ARGB32. maxColours: 2..256, one of which goes to transparency when alpha is set
// and the picture has a pixel with alpha < 128.
IndexedImage quantize(const QImage& picture, int maxColours, bool alpha);

// For the palette forms of BMP, TGA, TIFF and PCX: the colours of picture (alpha ignored)
// reduced to at most `colours` (2..256) without dithering by refinedMedianCut; pictures with few
// enough colours keep them exactly. The palette is padded with black to exactly `colours` entries,
// since these formats state their depth through the size of the colour table.
IndexedImage quantizeForPalette(const QImage& picture, int colours);

// Median cut over a 5-bit histogram refined by k-means passes over its cells, each pixel mapped
// to the nearest colour (no dithering); alpha ignored. On photos its palette comes closer to the
// picture than libimagequant at a speed of under a second for 12 MP, and than ImageMagick's
// quantizer, in a tenth of their time (bench/quantize_bench.cpp).
IndexedImage refinedMedianCut(const QImage& picture, int colours);

// Mean squared error per channel (R, G, B; alpha ignored) between picture and its indexed form.
double paletteError(const QImage& picture, const IndexedImage& indexed);

// The picture reduced to pure black and white by luminance (alpha kept): by the nearest of the
// two, or with Stucki error diffusion so that grey areas keep their tone as a pattern.
QImage reduceToBlackWhite(const QImage& picture, bool stucki);

// A copy in which every pixel of exactly the colour rgb (alpha ignored) has alpha 0.
QImage clearColour(const QImage& picture, QRgb rgb);

} // namespace pellucor::codec
