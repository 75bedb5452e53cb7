/*
 * Turns what a person picks, drops or names into lists of existing paths, and works out the
 * filters and folders for the file dialog. The functions keep no state and look at the disk when
 * called, so a path can still vanish before its result is used. The folder taken from one pick can
 * come back later as the preferred start folder, which is why it is tested again then.
 */
#include "shell/AddPhotos.h"

#include "shell/PhotoList.h"

#include <QDir>
#include <QFileInfo>

namespace pellucor::addphotos {

QStringList imageFilters() {
    // The first entry repeats every pattern of the later ones, so a new format has to go in there
    // as well as in a row of its own.
    static const char* const kFilters[][2] = {
        {"All Bitmap",
         "*.bmp;*.jpg;*.jpeg;*.jp2;*.gif;*.tga;*.png;*.tif;*.tiff;*.psd;*.pcx;*.ico;*.cur;*.pxm;"
         "*.wbmp;*.crw;*.raw"},
        {"TIFF Bitmap", "*.tif;*.tiff"},
        {"CompuServe Bitmap", "*.gif"},
        {"JPEG Bitmap", "*.jpg;*.jpeg"},
        {"PaintBrush", "*.pcx"},
        {"Windows Bitmap", "*.bmp"},
        {"Windows Icon", "*.ico"},
        {"Windows Cursor", "*.cur"},
        {"Portable Network Graphics", "*.png"},
        {"Targa Bitmap", "*.tga"},
        {"Wireless Bitmap", "*.wbmp"},
        {"JPEG2000", "*.jp2"},
        {"Camera RAW", "*.crw;*.raw"},
        {"Photoshop PSD", "*.psd"},
        {"Portable Pixmap, GrayMap, BitMap", "*.pxm"},
    };
    QStringList out;
    for (const auto& f : kFilters) {
        // Qt splits the patterns at blanks (and matches them ignoring case); a ";" would join two
        // patterns into one that never matches.
        out << QStringLiteral("%1 (%2)").arg(
            QLatin1String(f[0]), QString::fromLatin1(f[1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return out;
}

QString imagesStartFolder(const QString& openPicDir, const QString& dataFolder) {
    if (!openPicDir.isEmpty() && QFileInfo(openPicDir).isDir()) return openPicDir;
    const QString myPhoto = dataFolder + QStringLiteral("MyPhoto");
    if (QFileInfo(myPhoto).isDir()) return myPhoto;
    return dataFolder;
}

QString folderOfFirst(const QStringList& picked) {
    if (picked.isEmpty()) return {};
    QString dir = QFileInfo(picked.first()).absolutePath();
    // Only the root already ends with a slash here: "/a.png" gives "/", which must not become
    // "//".
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QStringList dropCandidates(const QList<QUrl>& urls) {
    QStringList out;
    for (const QUrl& u : urls) {
        if (!u.isLocalFile()) continue;
        const QString path = u.toLocalFile();
        // The existence test follows links, so a link whose target is gone is dropped too.
        if (QFileInfo::exists(path)) out << QDir::cleanPath(path);
    }
    return out;
}

QStringList existingFiles(const QStringList& picked) {
    QStringList out;
    for (const QString& p : picked)
        if (QFileInfo::exists(p)) out << p;
    return out;
}

QStringList commandLineCandidates(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) {
        const QFileInfo info(p);
        // Folders are tested first because exists() is true for them as well. Relative paths are
        // resolved against the current directory.
        if (info.isDir())
            out << PhotoList::folderCandidates(QDir::cleanPath(info.absoluteFilePath()) + QLatin1Char('/'));
        else if (info.exists())
            out << QDir::cleanPath(info.absoluteFilePath());
    }
    return out;
}

} // namespace pellucor::addphotos
