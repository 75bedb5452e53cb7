/*
 * Puts edited rows into EXIF data by two routes: a whole JPEG file, rebuilt in memory and then
 * swapped in, or a raw block passed in and returned. Both return early on empty edits, call
 * prepareExifReading before using Exiv2, and let WriteParameters change the tags. Exiv2's
 * exceptions and memory shortage are turned into Error, so callers have one type to catch.
 */
#include "adjustments/ExifWriter.h"

#include "adjustments/ExifFields.h"
#include "platform/Error.h"
#include "platform/ExifEncoding.h"
#include "shell/TMyExif.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exiv2/exiv2.hpp>

#include <new>

namespace pellucor {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("%1: %2").arg(path, reason));
}

QString what(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}

const Exiv2::byte* bytesOf(const QByteArray& a) {
    return reinterpret_cast<const Exiv2::byte*>(a.constData());
}

QByteArray readWhole(const QString& path) {
    // Refuses folders, pipes and devices: a pipe could block the open, and its size could not be
    // checked below.
    if (!QFileInfo(path).isFile()) fail(path, QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot open the file (%1)").arg(file.errorString()));
    const qint64 size = file.size();
    QByteArray bytes = file.readAll();
    // readAll reports no failure through its result. Without this comparison a short read would
    // pass as the whole photo, and the cut version would later replace the file.
    if (bytes.size() != size) fail(path, QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
    return bytes;
}

// The photo with its new metadata, built in memory by Exiv2's JPEG writer.
QByteArray withEdits(const QString& path, const QByteArray& original, const ExifEdits& edits) {
    try {
        // Looks at the bytes, not at the file name, so a PNG named ".jpg" is refused here.
        if (Exiv2::ImageFactory::getType(bytesOf(original), long(original.size())) != Exiv2::ImageType::jpeg)
            fail(path, QStringLiteral("EXIF data can only be written into JPEG files"));
        auto image = Exiv2::ImageFactory::open(bytesOf(original), long(original.size()));
        // Has to precede the edits: writeMetadata writes what the image object holds, so tags that
        // were not loaded would be lost from the file.
        image->readMetadata();
        WriteParameters(image->exifData(), edits);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // The image was opened from memory, so this io holds the rewritten file; opening it again
        // puts the position back at the start for the read.
        if (io.open() != 0) fail(path, QStringLiteral("cannot collect the rewritten file"));
        Exiv2::DataBuf buf = io.read(long(io.size()));
        io.close();
        if (buf.size_ <= 0) fail(path, QStringLiteral("the rewritten file is empty"));
        return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
    } catch (const Error&) {
        // Listed first so that errors raised by fail inside the block keep their own text,
        // whatever Error derives from.
        throw;
    } catch (const std::bad_alloc&) {
        fail(path, QStringLiteral("not enough memory"));
    } catch (const std::exception& e) {
        fail(path, QStringLiteral("cannot write the EXIF data (%1)").arg(what(e)));
    }
}

} // namespace

void writeExifEditsInPlace(const QString& path, const ExifEdits& edits) {
    if (edits.empty()) return;
    prepareExifReading();
    const QByteArray original = readWhole(path);
    const QByteArray updated = withEdits(path, original, edits);

    // Never write into the photo itself: a full disk or a crash halfway would leave it cut short.
    QSaveFile out(path);
    // With the fallback on, QSaveFile would write straight into the photo when the folder allows
    // no temporary file.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        fail(path, QStringLiteral("cannot write the file (%1)").arg(out.errorString()));
    if (out.write(updated) != updated.size()) {
        // Fetched before cancelling, so that the message names the write failure itself.
        const QString reason = out.errorString();
        out.cancelWriting();
        fail(path, QStringLiteral("cannot write the file (%1)").arg(reason));
    }
    // Until this succeeds the old photo is in place; leaving the function earlier discards the
    // temporary file.
    if (!out.commit()) fail(path, QStringLiteral("cannot replace the file (%1)").arg(out.errorString()));
}

QByteArray applyExifEdits(const QByteArray& exifBlock, const ExifEdits& edits) {
    if (edits.empty()) return exifBlock;
    prepareExifReading();
    try {
        Exiv2::ExifData data;
        // Holds for an empty block only; otherwise decode returns the block's own order, which
        // encodeExif is then given.
        Exiv2::ByteOrder order = Exiv2::littleEndian;
        if (!exifBlock.isEmpty()) {
            order = Exiv2::ExifParser::decode(data, bytesOf(exifBlock), uint32_t(exifBlock.size()));
            if (order == Exiv2::invalidByteOrder) throw Error(QStringLiteral("the EXIF data cannot be read"));
        }
        WriteParameters(data, edits);
        // Over the original bytes, so maker notes keep their header and offsets.
        const QByteArray written = codec::encodeExif(exifBlock, order, data);
        if (written.isEmpty()) throw Error(QStringLiteral("the EXIF data cannot be written"));
        return written;
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("not enough memory for the EXIF data"));
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("the EXIF data cannot be read (%1)").arg(what(e)));
    }
}

} // namespace pellucor
