#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pellucor {

// Asks the desktop's file manager to show things. The batch run calls it after a run, the photo
// list's menu for a photo's properties; tests record the calls.
class FileManager {
public:
    virtual ~FileManager() = default;
    // A new window on the file's folder with the file selected.
    virtual void showItem(const QString& filePath) = 0;
    // The folder itself, with the desktop's default action.
    virtual void openFolder(const QString& folderPath) = 0;
    // The file manager's properties window of a file; fallback runs when no file manager can show
    // one (the program then shows its own, from propertyLines).
    virtual void showItemProperties(const QString& filePath, std::function<void()> fallback) = 0;

    // "Name: …", "Folder: …", "Size: …", "Modified: …" of a file, for the program's own window.
    static QStringList propertyLines(const QString& filePath);
};

// The freedesktop.org file manager interface over D-Bus (asynchronous: a desktop without a file
// manager never stalls the window), else the folder opened with the desktop's default action.
class DesktopFileManager : public FileManager {
public:
    void showItem(const QString& filePath) override;
    void openFolder(const QString& folderPath) override;
    void showItemProperties(const QString& filePath, std::function<void()> fallback) override;
};

} // namespace pellucor
