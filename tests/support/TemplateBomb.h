#pragma once

// A template whose image layer's picture inflates to w × h pixels (transparent black) from a blob
// of a few hundredths of its size, made without ever holding the picture: the template bomb.
// Header only: it needs the editor, which the support library does not link.

#include "editor/Design.h"
#include "editor/PictureBlob.h"
#include "editor/TemplateFile.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <zlib.h>

namespace pellucor::test {

// The blob (int32 count, zlib stream) of a 32-bit top-down BMP of w × h zero pixels.
inline QByteArray zeroPictureBlob(int w, int h) {
    QByteArray bmp(54, '\0');
    char* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    const quint32 pixelBytes = quint32(qint64(w) * h * 4);
    qToLittleEndian<quint32>(54 + pixelBytes, p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(-h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(32, p + 28);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    QByteArray stream;
    const QByteArray zeros(4 << 20, '\0');
    auto feed = [&](const QByteArray& in, qint64 repeat, int flush) {
        for (qint64 k = 0; k < repeat; ++k) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            const int mode = k + 1 == repeat ? flush : Z_NO_FLUSH;
            do {
                char out[65536];
                z.next_out = reinterpret_cast<Bytef*>(out);
                z.avail_out = sizeof out;
                deflate(&z, mode);
                stream.append(out, qsizetype(sizeof out - z.avail_out));
            } while (z.avail_out == 0 || (mode == Z_FINISH && z.avail_in > 0));
        }
    };
    const qint64 total = qint64(w) * h * 4;
    feed(bmp, 1, Z_NO_FLUSH);
    feed(zeros, total / zeros.size(), total % zeros.size() ? Z_NO_FLUSH : Z_FINISH);
    if (total % zeros.size()) feed(zeros.left(total % zeros.size()), 1, Z_FINISH);
    deflateEnd(&z);
    QByteArray blob(4, '\0');
    qToLittleEndian<qint32>(qint32(stream.size()), blob.data());
    return blob + stream;
}

// A template with one image layer whose picture is w × h pixels, written to name in dir.
inline QString bombTemplate(const TempDir& dir, const QString& name, int w, int h) {
    PhotoView view;
    view.setPhoto(filled(400, 300, 0xFF808080u));
    Design design;
    auto logo = std::make_unique<TImageLayer>(
        writePicture(dir, name + ".logo.png", filled(7, 5, 0xFF00FF00u), true), &view, TRototaBack{});
    QByteArray small;
    appendPictureBlob(small, logo->Src_bak);
    design.layers.push_back(std::move(logo));
    QByteArray bytes = writeTemplate(design);
    const qsizetype at = bytes.indexOf(small);
    if (at < 0 || bytes.indexOf(small, at + 1) >= 0) return {};
    bytes.replace(at, small.size(), zeroPictureBlob(w, h));
    return dir.write(name, bytes);
}

} // namespace pellucor::test
