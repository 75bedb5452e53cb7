#pragma once

// Marks laid onto a JPEG without encoding the photo again: only the blocks the marks touch are
// made anew from the marked picture; every other block keeps its coefficients. A baseline file
// keeps its entropy-coded data too, copied bit for bit between the touched MCUs; other Huffman
// files (progressive, several scans) are rewritten from their coefficients.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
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
};

// Never throws for a file it cannot take: that is a refusal (damaged data included).
StampResult stampJpeg(const StampInput& input);

// The header alone: why this file cannot keep its compression, or empty when it can (as far as
// its header tells).
QString stampRefusal(const QByteArray& source);

} // namespace pellucor::codec::jpeg
