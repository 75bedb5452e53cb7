/*
 * Finds the program folder and the data folder, creating the latter when it is missing. The
 * overload without arguments feeds the system's documents folder and the executable's folder into
 * the other one, which does the work.
 */
#include "shell/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pellucor {

QString withTrailingSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

QString programFolderFor(const QString& executableDir) {
    const QString shared = QDir::cleanPath(executableDir + "/../share/pellucor");
    return withTrailingSlash(QFileInfo(shared).isDir() ? shared : QDir::cleanPath(executableDir));
}

QString userDocumentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

Folders resolveFolders(const QString& documentsFolder, const QString& programFolder) {
    Folders folders;
    folders.programFolder = withTrailingSlash(programFolder);
    // An empty documents folder would turn this into a path under the root, so the creation branch
    // below refuses that case.
    const QString data = withTrailingSlash(documentsFolder) + kDataFolderSuffix;
    if (QFileInfo(data).isDir()) {
        folders.dataFolder = data;
    } else if (!documentsFolder.isEmpty() && QDir().mkpath(data)) {
        folders.dataFolder = data;
        for (const char* sub : kDataSubfolders)
            QDir().mkdir(data + QLatin1String(sub)); // one that fails is skipped
    } else {
        // Callers always get a usable path string, but here both members name the same folder.
        folders.dataFolder = folders.programFolder;
    }
    folders.dataFolder = withTrailingSlash(folders.dataFolder);
    return folders;
}

Folders resolveFolders() {
    return resolveFolders(userDocumentsFolder(), programFolderFor(QCoreApplication::applicationDirPath()));
}

} // namespace pellucor
