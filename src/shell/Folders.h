#pragma once

#include <QString>

namespace pellucor {

// The two folders every other piece finds its files through. Both end with "/".
struct Folders {
    QString programFolder; // installed, read-only material
    QString dataFolder;    // the user's settings, templates, default output and scratch files
};

// Subfolders created together with a new data folder, in creation order.
inline constexpr const char* kDataSubfolders[] = {"Example/", "Pattern/", "Texture/", "OutputPic/",
                                                  "MyPhoto/", "Temp/",    "Template/"};

// Appended to the user's documents folder to form the data folder.
inline constexpr const char* kDataFolderSuffix = "Tindral/Pellucor/";

// The program folder for an executable in executableDir: "<dir>/../share/pellucor/" when that
// exists (installed, or the build tree), else the executable's own folder.
QString programFolderFor(const QString& executableDir);

// The user's documents folder (XDG), else the home folder.
QString userDocumentsFolder();

// Resolves the data folder under documentsFolder. An existing folder is used as it is (nothing
// created, even when subfolders are missing); a missing one is created with its parents and the
// seven subfolders (a subfolder that cannot be made is skipped). When the data folder can be
// neither found nor created, the program folder stands in and nothing is created.
Folders resolveFolders(const QString& documentsFolder, const QString& programFolder);

// Resolves both folders for the running program.
Folders resolveFolders();

// Appends "/" unless the path already ends with one.
QString withTrailingSlash(const QString& path);

} // namespace pellucor
