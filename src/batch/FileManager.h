#pragma once

#include <QString>

namespace pellucor {

// Asks the desktop's file manager to show things. The batch run calls it after a run; tests
// record the calls.
class FileManager {
public:
    virtual ~FileManager() = default;
    // A new window on the file's folder with the file selected.
    virtual void showItem(const QString& filePath) = 0;
    // The folder itself, with the desktop's default action.
    virtual void openFolder(const QString& folderPath) = 0;
};

// The freedesktop.org file manager interface over D-Bus, else the folder opened with the
// desktop's default action.
class DesktopFileManager : public FileManager {
public:
    void showItem(const QString& filePath) override;
    void openFolder(const QString& folderPath) override;
};

} // namespace pellucor
