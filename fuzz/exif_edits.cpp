// Fuzz target: the EXIF viewer's writer over an arbitrary EXIF block, as a batch's JPEG output
// carries it. The first bytes choose the rows edited and their texts (an empty text removes the
// row's tags); the rest is the block. Only pellucor::Error may come out, and a block that was
// written must read again.
#include "adjustments/ExifWriter.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pellucor;
    if (size < 2) return 0;
    // Byte 0: how many rows (0..3); byte 1: the length of each text (0..15).
    const int rows = data[0] % 4;
    const int textLength = data[1] % 16;
    size_t at = 2;
    ExifEdits edits;
    for (int r = 0; r < rows && at + 1 + size_t(textLength) <= size; ++r) {
        const int row = data[at] % kExifRowCount;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + at + 1), textLength);
        at += 1 + size_t(textLength);
        if (isExifRowEditable(row)) edits[row] = text;
    }
    const QByteArray block(reinterpret_cast<const char*>(data + at), qsizetype(size - at));
    QByteArray written;
    try {
        written = applyExifEdits(block, edits);
    } catch (const Error&) {
        return 0;
    }
    if (edits.empty() || written.isEmpty()) return 0;
    try {
        (void)applyExifEdits(written, edits); // written again over its own output
    } catch (const Error&) {
        std::abort(); // the writer made a block it cannot read back
    }
    return 0;
}
