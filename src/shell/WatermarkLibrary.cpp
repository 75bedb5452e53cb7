/*
 * Builds the in-memory list of watermark pictures from one folder. DrawWatermark lists the files
 * by extension, reports progress, then probes and decodes them one after the other, and makeEntry
 * turns a decoded picture into a thumbnail and a mask of equal size. A file that fails on the way
 * is passed over and the loop goes on.
 */
#include "shell/WatermarkLibrary.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace pellucor {

namespace {

// Every extension is followed by ";", the last one too, so ".RAW" is found like the others.
constexpr const char* kLibraryMask = "*.BMP;*.JPG;*.JPEG;*.JP2;*.GIF;*.TGA;*.PNG;*.TIF;*.TIFF;*.PSD;*.PCX;*."
                                     "ICO;*.CUR;*.PXM;*.WBMP;*.CRW;*.RAW;";

// The longer side becomes 62 and the other follows: 200 x 100 gives 62 x 31. 1000 x 4 would round
// to a height of 0, so 1 is the least. The size must not be empty, since the longer side is the
// divisor.
QSize thumbnailSize(QSize s) {
    const int side = WatermarkLibrary::kThumbnailSide;
    if (s.width() > s.height())
        return {side, std::max(1, int(std::lround(double(s.height()) * side / s.width())))};
    return {std::max(1, int(std::lround(double(s.width()) * side / s.height()))), side};
}

} // namespace

QString WatermarkLibrary::loadingText(int index, int count) {
    // Halves go to the even neighbour in the default rounding mode: 1 of 8 is 12.5 and shows 12, 3
    // of 8 is 37.5 and shows 38. A count of 0 gives 0 instead of a division by zero.
    const double percent = count > 0 ? std::nearbyint(double(index) / count * 100.0) : 0.0;
    return QStringLiteral("Loading... %1% Completed.").arg(int(percent));
}

QStringList WatermarkLibrary::libraryFiles(const QString& folder) {
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) continue;
        // The added ";" makes the extension match to its end: ".jp" becomes ".JP;", which is not
        // found, although ".JP" alone would match inside ".JPG".
        if (QString::fromLatin1(kLibraryMask).contains(name.mid(dot).toUpper() + QLatin1Char(';')))
            out << e.filePath();
    }
    return out;
}

WatermarkEntry WatermarkLibrary::makeEntry(const QString& path, const QImage& argb) {
    WatermarkEntry e;
    e.path = path;
    const QSize ts = thumbnailSize(argb.size());
    // This conversion drops the alpha without blending, so the mask has to carry the transparency.
    // Both are scaled to ts and match pixel for pixel.
    e.thumbnail = argb.convertToFormat(QImage::Format_RGB888)
                      .scaled(ts, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage alpha(argb.size(), QImage::Format_Grayscale8);
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* d = alpha.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            d[x] = uchar(qAlpha(s[x]));
    }
    e.mask = alpha.convertToFormat(QImage::Format_RGB888)
                 .scaled(ts, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return e;
}

void WatermarkLibrary::DrawWatermark(const QString& folder, const Progress& progress) {
    // The list is rebuilt from nothing, so references into entries() from an earlier run are no
    // longer valid.
    m_entries.clear();
    const QStringList files = libraryFiles(folder);
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        // Skipped files count too, and the last call still shows less than 100 %. An exception
        // from progress is outside the try and ends the loading.
        if (progress) progress(i, count, loadingText(i, count));
        try {
            const ImageInfo info = probe(files[i]);
            if (info.width <= 0 || info.height <= 0) continue;
            const DecodedImage d = decode(files[i]);
            if (d.image.isNull()) continue;
            m_entries.push_back(makeEntry(files[i], d.image));
        } catch (const Error&) {
            // A file of the library that cannot be read is left out.
        }
    }
}

} // namespace pellucor
