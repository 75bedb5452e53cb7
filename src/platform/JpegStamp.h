#pragma once

// Marks laid onto a JPEG without encoding the photo again: only the blocks the marks touch are
// made anew from the marked picture; every other block keeps its coefficients. A baseline file
// keeps its entropy-coded data too, copied bit for bit between the touched MCUs; other Huffman
// files (progressive, several scans) are rewritten from their coefficients.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pellucor::codec::jpeg {

// Where the marks touch a photo, as 8 × 8-pixel cells of the file's stored frame.
class TouchedCells {
public:
    TouchedCells() = default;
    explicit TouchedCells(QSize stored);
    QSize storedSize() const { return m_size; }
    void markPixel(int x, int y) { m_cells[size_t((y >> 3) * m_columns + (x >> 3))] = 1; }
    // Whether a cell overlapping the stored pixels [x0, x1) × [y0, y1) is touched.
    bool anyIn(int x0, int y0, int x1, int y1) const;
    bool any() const;

private:
    QSize m_size;
    int m_columns = 0, m_rows = 0;
    std::vector<std::uint8_t> m_cells;
};

struct StampInput {
    QByteArray source; // the JPEG file
    // The photo with its marks, standing upright (the source's EXIF orientation applied), as the
    // ordinary rendering made it; only the touched blocks' pixels are read. ARGB32 or RGB32.
    QImage marked;
    int orientation = 1; // the source's EXIF orientation, which the output keeps
    TouchedCells touched;
    // The EXIF block written in place of the source's (from the TIFF header on); none: the
    // source's stays as it is.
    std::optional<QByteArray> exif;
    // When set, takes the place of exif: the block made with the written file's eighth-scale
    // picture at hand (StampResult::eighth), for a thumbnail of what was written.
    std::function<QByteArray(const QImage& eighth)> exifFor;
    int newDpi = 0; // > 0: the JFIF density says so (a JFIF segment is added when there is none)
};

enum class StampRoute {
    CopiedEntropyData, // baseline: untouched MCUs copied bit for bit
    NewHuffmanTables,  // baseline whose tables lack a code the marks need: coefficients coded anew
    Coefficients,      // progressive or several scans: coefficients coded anew
};

struct StampResult {
    QByteArray bytes; // the new file; empty when refused
    // Why the photo cannot keep its compression; the caller encodes it the ordinary way.
    QString refusal;
    StampRoute route = StampRoute::CopiedEntropyData;
    int mcus = 0;
    int touchedMcus = 0;
    // The written file as a decode at scale 1/8 shows it, roughly (each block's DC), in the stored
    // frame: for a thumbnail or a preview without decoding the photo.
    QImage eighth;
};

class StoredFrame;

// The stamping in its steps, so that a caller can render the marks over only the pixels they
// touch: open the file, plan with the touched cells, decode the touched MCUs into the picture
// the marks are then laid on, write.
class JpegStamper {
public:
    explicit JpegStamper(QByteArray source);
    ~JpegStamper();
    JpegStamper(const JpegStamper&) = delete;
    JpegStamper& operator=(const JpegStamper&) = delete;

    // Why the file cannot keep its compression; empty while it can.
    const QString& refusal() const;
    // The output's stored size: the file's, or the crop's.
    QSize storedSize() const;
    // Keeps only the file's pixels in stored (before plan): the output is the cropped MCU grid,
    // lossless outside the marks. False, with the refusal, unless stored starts on an MCU
    // boundary within the picture. A progressive file, or one whose tables lack codes the marks
    // need, is refused when cropped.
    bool setCrop(const QRect& stored);
    // Which MCUs the cells (of storedSize()) touch; a baseline file is walked once here to find
    // every MCU. False, with the refusal, for data that cannot be read.
    bool plan(const TouchedCells& touched);
    int mcus() const;
    int touchedMcus() const;
    // Writes the pixels of every touched MCU, as a decode of the whole file gives them, into an
    // upright ARGB32 picture (bits, stride in pixels) through frame; other pixels are left alone
    // or get the photo's own.
    // Few MCUs are decoded region by region, many by decoding the file. False, with the refusal,
    // when the data cannot be decoded.
    bool decodeTouched(QRgb* bits, qsizetype stride, const StoredFrame& frame);
    // The file with the touched blocks made from marked (the upright picture; only the touched
    // MCUs' pixels are read), and input's metadata (source and touched are not read).
    StampResult write(const StampInput& input);

private:
    struct State;
    std::unique_ptr<State> d;
};

// Never throws for a file it cannot take: that is a refusal (damaged data included).
StampResult stampJpeg(const StampInput& input);

// The header alone: why this file cannot keep its compression, or empty when it can (as far as
// its header tells).
QString stampRefusal(const QByteArray& source);

} // namespace pellucor::codec::jpeg
