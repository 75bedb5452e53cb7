/*
 * Holds the photos of a batch from admission to removal and has their thumbnails made in the
 * background. Adding tests the file name first and reads the picture's header only when that
 * passes, then appends an entry whose texts are ready at once. A pool thread makes the thumbnail
 * from a copied id and path and queues the result back to the list's own thread, which must
 * process events for it to arrive. Results are matched by id, because indices shift when photos
 * are removed.
 */
#include "shell/PhotoList.h"

#include "platform/ImageCodec.h"
#include "shell/PhotoGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <vector>

#include <dirent.h>

namespace pellucor {

const QString PhotoList::kExtensionMask =
    QStringLiteral("*.BMP;*.JPG;*.JPEG;*.JP2;*.GIF;*.TGA;*.PNG;*.TIF;*.TIFF;*.PSD;*.PCX;*.ICO;*.CUR;*.PXM;*."
                   "WBMP;*.CRW;*.RAW");
const QString PhotoList::kProgressTitle = QStringLiteral("Please Wait...");

// On a single core the subtraction gives 0, and the lower bound keeps one worker.
PhotoList::PhotoList(QObject* parent) : QObject(parent) {
    // One core stays with the interface thread: thumbnails of large photos on every core made the
    // window stall while photos were being added.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

PhotoList::~PhotoList() {
    // Tasks hold no pointer to the list, but their queued hand-over targets it: let them end first.
    m_pool.clear();
    // clear() drops tasks that have not started; this waits for the running ones, which still use
    // the list to queue their result.
    m_pool.waitForDone();
}

int PhotoList::indexOfPath(const QString& path) const {
    for (int i = 0; i < count(); ++i)
        if (m_photos[size_t(i)].path.compare(path, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// 1572864 bytes are 150 hundredths and give "1.5 MB"; anything below one hundredth gives "0 MB".
QString PhotoList::fileSizeText(qint64 bytes) {
    // Megabytes cut (not rounded) to two decimals, in the shortest form.
    const qint64 hundredths = bytes * 100 / 1048576;
    QString text = QString::number(hundredths / 100);
    int fraction = int(hundredths % 100);
    if (fraction != 0) {
        // The padding keeps 5 hundredths as "05", so 1.05 does not turn into 1.5; only then is a
        // closing zero cut, "50" to "5".
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(u'0')) digits.chop(1);
        text += QLocale().decimalPoint() + digits;
    }
    return text + QStringLiteral(" MB");
}

QString PhotoList::dateText(const QString& exifDateTime, const QDateTime& fileCreated, const QDateTime& now) {
    static const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    if (exifDateTime.isEmpty()) return fileCreated.toLocalTime().toString(pattern);
    // The first form that fits wins. The last two take unpadded fields, so "2021:3:5 9:7:1"
    // becomes "2021-03-05 09:07:01".
    for (const char* form :
         {"yyyy:MM:dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy:M:d h:m:s", "yyyy-M-d h:m:s"}) {
        const QDateTime parsed = QDateTime::fromString(exifDateTime.trimmed(), QLatin1String(form));
        if (parsed.isValid()) return parsed.toString(pattern);
    }
    // Text that is there but fits no form gives the current time; the file's time serves only when
    // the text is empty.
    return now.toString(pattern);
}

// The tests run from cheap to costly, and nothing is appended before all have passed, so a
// rejected file leaves the list and the id counter as they were.
bool PhotoList::admit(const QString& path, QString* reason) {
    auto reject = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    const QFileInfo info(path);
    const int dot = info.fileName().lastIndexOf(u'.');
    if (dot < 0) return reject(QStringLiteral("the file name has no extension"));
    const QString extension = info.fileName().mid(dot).toUpper();
    // The extension includes its dot. A name ending in a dot leaves just ".", which the mask would
    // contain, hence the length test.
    if (extension.size() < 2 || !kExtensionMask.contains(extension))
        return reject(QStringLiteral("the extension \"%1\" is not admitted (%2)")
                          .arg(info.fileName().mid(dot), kExtensionMask));
    if (indexOfPath(path) >= 0) return reject(QStringLiteral("already in the photo list"));
    ImageInfo header;
    try {
        header = probe(path);
    } catch (const Error& e) {
        // The codec's message starts with the path the caller prints anyway.
        QString why = e.message();
        if (why.startsWith(path + QLatin1String(": "))) why.remove(0, path.size() + 2);
        return reject(QStringLiteral("the header cannot be read (%1)").arg(why));
    }
    if (header.width <= 0 || header.height <= 0)
        return reject(QStringLiteral("the header gives no width or height"));
    // Multiplied in 64 bits, as 70000 x 70000 would overflow an int and could slip under the cap.
    if (qint64(header.width) * header.height > kMaxPixels)
        return reject(QStringLiteral("the picture is too large (%1 x %2 pixels; at most %3 pixels)")
                          .arg(header.width)
                          .arg(header.height)
                          .arg(kMaxPixels));

    Photo photo;
    photo.path = path;
    photo.name = info.fileName();
    // The upright size: a photo stored sideways with an EXIF orientation shows turned.
    photo.size = QStringLiteral("%1 x %2").arg(header.width).arg(header.height);
    photo.fileSize = fileSizeText(info.size());
    QString exifDateTime;
    if (header.hasExif) photo.exif = readMyExif(path, &exifDateTime);
    QDateTime created = info.birthTime();
    // Not every file system records a creation time; the last modification then stands in.
    if (!created.isValid()) created = info.lastModified();
    photo.date = dateText(exifDateTime, created, QDateTime::currentDateTime());
    // Filled for photos without EXIF too, with the same text the list shows.
    photo.exif.exif_datetime = photo.date;
    // The EXIF summary keeps the size the header stores, as the EXIF view shows it.
    const bool sideways = header.orientation >= 5 && header.orientation <= 8;
    // Orientations 5 to 8 include a quarter turn, so the upright sides are swapped back: an
    // upright 3000 x 4000 with orientation 6 is recorded as 4000 x 3000.
    photo.exif.EXIF_PixelXDimension = sideways ? header.height : header.width;
    photo.exif.EXIF_PixelYDimension = sideways ? header.width : header.height;
    photo.id = m_nextId++;
    m_photos.push_back(photo);
    if (makeThumbnails) startThumbnailTask(m_photos.back());
    if (!m_batchAdding) emit photosAdded(count() - 1, 1);
    return true;
}

void PhotoList::appendAdmitted(const Photo& photo) {
    m_photos.push_back(photo);
    // The copied id was given out by another list and could equal one already used here, so a
    // thumbnail might reach the wrong photo. A fresh one prevents that.
    m_photos.back().id = m_nextId++;
}

int PhotoList::addCandidates(const QStringList& candidates, const AddProgressFn& progress) {
    AddProgress p{kProgressTitle, QString(), 0, int(candidates.size())};
    if (progress) progress(p);
    const int first = count();
    m_rejected.clear();
    int added = 0;
    // Keeps admit() from announcing each photo; the whole run is announced once at the end.
    m_batchAdding = true;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.exists()) { // vanished since it was listed
            m_rejected.push_back({candidate, QStringLiteral("the file does not exist")});
            continue;
        }
        // Missing files do not advance the value, so with 2 of 10 gone it ends at 8 of 10.
        ++p.value;
        p.text = info.fileName();
        if (progress) progress(p);
        QString reason;
        if (admit(candidate, &reason))
            ++added;
        else
            m_rejected.push_back({candidate, reason});
    }
    m_batchAdding = false;
    // Done before the signal below, so its receivers already see the new selection. An existing
    // selection is left alone.
    if (m_selection.isEmpty() && count() > 0) {
        m_selection = {0};
        m_current = 0;
    }
    if (count() > first) emit photosAdded(first, count() - first);
    return added;
}

QStringList PhotoList::folderCandidates(const QString& folder, QStringList* unnamable) {
    QStringList out;
    const QByteArray folderBytes = QFile::encodeName(folder);
    // Read as raw bytes, because the check for names that cannot be decoded needs the originals. A
    // folder that cannot be opened gives an empty list, just like an empty one.
    DIR* listing = ::opendir(folderBytes.constData());
    if (!listing) return out;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // In the byte order of the names, whatever order the file system keeps: every listing of the
    // same folder (each share of a batch on its own machine) gives the same list.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray raw(entry->d_name);
        // Hidden files, our own scratch and plan files among them, are no photos.
        if (!raw.startsWith('.')) names.push_back(raw);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        // Decoding loses invalid bytes, so a name that does not encode back to itself would give a
        // path that misses the file.
        if (QFile::encodeName(name) != raw) {
            if (unnamable) {
                QString shown;
                for (const char c : raw)
                    shown += (uchar(c) >= 0x20 && uchar(c) < 0x7f)
                                 ? QString(QChar(c))
                                 : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
                unnamable->append(prefix + shown);
            }
            continue;
        }
        // isFile() follows symbolic links: a link to a file is taken, a broken one or one to a
        // folder is not.
        const QFileInfo info(prefix + name);
        if (info.isFile()) out << info.filePath();
    }
    return out;
}

void PhotoList::removeSelected() {
    if (m_selection.isEmpty()) return;
    // Collected as paths first, since each removal shifts the indices behind it.
    QStringList paths;
    for (int i : std::as_const(m_selection))
        if (i >= 0 && i < count()) paths << m_photos[size_t(i)].path;
    const int remembered = m_selection.last();
    for (const QString& path : std::as_const(paths)) {
        const int i = indexOfPath(path);
        if (i < 0) continue;
        m_photos.erase(m_photos.begin() + i);
        // The index is the one at this moment: selecting 1 and 3 reports 1, then 2. Until the loop
        // ends, receivers still see the old selection.
        emit photoRemoved(i);
    }
    m_selection.clear();
    if (m_photos.empty()) {
        clear();
        return;
    }
    // With 5 photos and 1 and 3 selected, 3 is remembered and 3 photos remain, so the last one,
    // index 2, becomes current.
    m_current = std::min(remembered, count() - 1);
    m_selection = {m_current};
}

// Thumbnail tasks under way are not stopped; their ids no longer match, so deliverThumbnail()
// drops the results but still counts them off.
void PhotoList::clear() {
    m_photos.clear();
    m_selection.clear();
    m_current = -1;
    emit cleared();
}

void PhotoList::replacePath(int i, const QString& path) {
    if (i >= 0 && i < count()) m_photos[size_t(i)].path = path;
}

// Runs on pool threads and so touches no member of the list. A failing embedded thumbnail is
// caught inside, which leaves the full decode as a second chance; if that fails too, the result is
// a null image.
QImage PhotoList::thumbnailSource(const QString& path) {
    try {
        const ImageInfo header = probe(path);
        if (header.hasExif && header.exifThumbnailSize.width() > 0 && header.exifThumbnailSize.height() > 0) {
            try {
                return decodeExifThumbnail(path).image;
            } catch (const Error&) {
                // A broken embedded thumbnail: fall back to the pixels.
            }
        }
        return decode(path, QSize(grid::kThumbWidth, grid::kThumbHeight)).image;
    } catch (const Error&) {
        return {}; // the thumbnail then shows only its frame
    }
}

QImage PhotoList::composeThumbnail(const QImage& working) {
    QImage thumb(grid::kThumbWidth, grid::kThumbHeight, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    QPainter painter(&thumb);
    if (!working.isNull() && working.width() > 0 && working.height() > 0) {
        // Wide pictures fill the width, others the height, and the rest stays white: 3000 x 2000
        // becomes 140 x 93 placed 6 down, 2000 x 3000 becomes 70 x 105 placed 35 in.
        if (working.width() > working.height()) {
            const QImage scaled = working.scaledToWidth(grid::kThumbWidth, Qt::SmoothTransformation);
            painter.drawImage(0, (grid::kThumbHeight - scaled.height()) / 2, scaled);
        } else {
            const QImage scaled = working.scaledToHeight(grid::kThumbHeight, Qt::SmoothTransformation);
            painter.drawImage((grid::kThumbWidth - scaled.width()) / 2, 0, scaled);
        }
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The outline of a rectangle reaches one pixel past its given size, so one less keeps the
    // right and bottom edges inside.
    painter.drawRect(0, 0, grid::kThumbWidth - 1, grid::kThumbHeight - 1);
    painter.end();
    // Kept for every listed photo: three bytes a pixel instead of four (44 KB instead of 59 KB).
    return thumb.convertToFormat(QImage::Format_RGB888);
}

void PhotoList::startThumbnailTask(const Photo& photo) {
    // Counted before the task starts and counted off at delivery, both on the list's thread, so
    // the counter needs no lock.
    ++m_pendingThumbnails;
    emit pendingThumbnailsChanged(m_pendingThumbnails);
    const quint64 id = photo.id;
    const QString path = photo.path;
    // The task owns copies of what it reads; only the queued hand-over touches the list.
    m_pool.start([this, id, path] {
        const QImage thumbnail = composeThumbnail(thumbnailSource(path));
        QMetaObject::invokeMethod(
            this, [this, id, thumbnail] { deliverThumbnail(id, thumbnail); }, Qt::QueuedConnection);
    });
}

void PhotoList::deliverThumbnail(quint64 id, const QImage& thumbnail) {
    // Comes before the search, so the result of a removed photo is counted off too; otherwise
    // waitForThumbnails() would never end.
    --m_pendingThumbnails;
    emit pendingThumbnailsChanged(m_pendingThumbnails);
    for (int i = 0; i < count(); ++i) {
        if (m_photos[size_t(i)].id == id) {
            m_photos[size_t(i)].thumbnail = thumbnail;
            emit thumbnailReady(i);
            return;
        }
    }
    // The photo was removed meanwhile: its result is dropped.
}

void PhotoList::waitForThumbnails() {
    // This only ends the computing. The results still sit in the event queue, and the loop below
    // delivers them.
    m_pool.waitForDone();
    while (m_pendingThumbnails > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace pellucor
