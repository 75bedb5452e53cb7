#pragma once

#include <QString>

class QWidget;

// The file manager's properties dialog of a file (FileManager::showItemProperties, asynchronous);
// without a file manager, a small window of our own with the file's name, folder, size and date.
// No error message either way.
void showFileProperties(const QString& path, QWidget* parent);
