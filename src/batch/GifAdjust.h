#pragma once

// Animated GIF output (gif_adjust): every frame of the source animation is composed on the
// logical screen as a viewer shows it at that moment, made the editor's sample photo, rendered
// with the current design, and written as a frame of the output with the source frame's delay
// (only the part that changed since the frame before). The output loops forever.

#include "platform/ImageCodec.h"

#include <QString>

#include <functional>

namespace pellucor {

class AtomicFile;

class EditorEngine;

// The run's progress bar during the frame loop.
struct GifAdjustProgress {
    std::function<void(int value, int maximum)> show;
    std::function<void()> processEvents; // let pending interface events run after each frame
    // The bar as it was before the animation; shown again when the animation is done.
    int value = 0;
    int maximum = 0;
};

// When the rendering keeps the screen's size (no resize rule), the design changes no pixel
// outside its marks: every frame then keeps its own colour table, transparent index, rectangle,
// delay and disposal, and its pixels outside the marks; the marks' pixels that the screen does not
// show already are drawn into it, in its table (widened as far as there is room, else the nearest
// colour), and its rectangle grows by them. A viewer so shows the source exactly outside the marks,
// transparency included. Not so when a frame cleared afterwards (disposal 2) does not hold the
// marks, since clearing the larger rectangle would clear what the source keeps: then, and with a
// resize rule, every frame is rendered whole as follows.
//
// Composition on the screen, which starts white:
// - a frame's transparent pixels leave what lies below; parts outside the screen are cut off;
// - before the next frame, a frame of disposal 2 has its area filled with white again, and a
//   frame of disposal 3 has its area put back as it was before the frame was drawn;
// - frames without width or height are skipped.
// The screen is the logical screen widened to hold the first frame (as the photo was shown).
// Each output frame is the whole rendered picture, opaque; its delay and disposal are the source
// frame's, delay 1 when the frame had no graphic control extension. The source's transparent
// indices are not carried: they name entries of the source's colour tables, not of the output's.
//
// The file is written whole beside outputPath and renamed into place; on a failure (a frame the
// editor cannot render, an animation of more than kMaxPixels pixels over all frames, a write
// error) pellucor::Error is thrown and an earlier file at outputPath stays as it was.
void gif_adjust(EditorEngine& editor, const GifAnimation& source, const QString& outputPath,
                const GifAdjustProgress& progress = {});
// The same into a file not yet in place; the caller commits it.
void gif_adjust(EditorEngine& editor, const GifAnimation& source, AtomicFile& output,
                const GifAdjustProgress& progress = {});

} // namespace pellucor
