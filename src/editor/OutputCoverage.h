#pragma once

// The alpha of an output rendered over a photo with transparent parts.

#include <QImage>

namespace pellucor {

class PhotoView;

// The output's alpha becomes the union of the photo's alpha and what the view's layers cover, so
// a watermark laid on a transparent part of the photo is not cut away with it; the colours hidden
// under the transparent pixels are taken out of the layers' blend again. photo is the view's
// photo, output its rendering with the photo's alpha applied.
void uniteWithLayerCoverage(QImage& output, const QImage& photo, const PhotoView& view);

} // namespace pellucor
