#pragma once

// GIF over giflib: probe by walking the blocks, first frame or every frame with its palette,
// position and graphic control extension, and encode with colour reduction to 256 colours.

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"
#include "platform/ImageCodec.h"

#include <QIODevice>
#include <QStringList>

#include <memory>

namespace pellucor::codec::gif {

ImageInfo probe(const ByteView& in);

// The readers take a file that breaks the rules as browsers show it (bytes that start no block
// skipped, a missing trailer, a later frame cut short); notes, when given, receives a sentence per
// such break for a warning.

// The first frame composed on the logical screen (transparent where the frame leaves it empty).
DecodedImage decode(const ByteView& in, QStringList* notes = nullptr);

// Every frame with its palette, position, delay and disposal.
GifAnimation decodeFrames(const ByteView& in, QStringList* notes = nullptr);

// One frame, the picture reduced to at most 256 colours; with alpha, pixels of alpha < 128 get
// the transparent index.
// options: bitsPerPixel 1 (black and white), 4 (16 colours) or else 256 colours; pixels of the
// transparent colour, when on, get the transparent index.
QByteArray encode(const QImage& picture, bool alpha, const EncodeOptions& options = {});

// Every frame reduced to at most 256 colours of its own (alpha < 128 transparent), with its
// position, delay and disposal; a looping extension when loopCount >= 0.
QByteArray encodeAnimation(const GifAnimation& animation);

// The same frame by frame into out, so that only the frame being added is held in memory. The
// screen and the looping extension are written at once; frames without pixels are left out.
class AnimationWriter {
public:
    AnimationWriter(QIODevice* out, QSize canvas, int loopCount);
    ~AnimationWriter();
    AnimationWriter(const AnimationWriter&) = delete;
    AnimationWriter& operator=(const AnimationWriter&) = delete;

    // Uses the frame's image, position, delay and disposal; its palette and transparent index
    // are not used (the picture brings its own colours and alpha).
    void add(const GifFrame& frame);
    // The next picture of the whole screen (reduced to 256 colours of its own, alpha < 128
    // transparent), shown for delayCs. Only the rectangle that changed since the picture before
    // is written, with transparency for unchanged pixels inside it where that is smaller, and the
    // frame is not disposed of: a viewer shows exactly the reduced picture. A picture with
    // transparent pixels, or of another size than the screen, is written whole at the upper left
    // with the given disposal.
    void addScreen(const QImage& picture, int delayCs, int disposal);
    // A frame in indexed form as it stands: its colour table (written as the frame's own), its
    // transparent index, at position, with a control extension for delay and disposal.
    void addIndexed(const IndexedImage& image, QPoint position, int delayCs, int disposal);
    // Writes the trailer; throws when no frame was added.
    void finish();
    int frameCount() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace pellucor::codec::gif
