#pragma once

// Box-kernel resampling: every target pixel is the area-weighted mean of the source pixels its
// footprint covers (area averaging when shrinking, pixel mixing when enlarging). Channels are
// averaged independently; the caller carries alpha separately where it matters.

#include <QImage>
#include <QSize>

namespace pellucor {

// src: Format_ARGB32 or Format_Grayscale8 (other formats are converted to ARGB32). Rows are
// resampled first, unless source height × target width passes the pixel cap; then the columns.
// Besides the result it needs only two rows and per-column tables, never an intermediate picture.
// Throws pellucor::Error when size is empty or above the pixel cap, when both orders' work
// (source height × target width, source width × target height) passes the cap, or when the
// memory for the result is not there.
QImage boxResample(const QImage& src, QSize size);

} // namespace pellucor
