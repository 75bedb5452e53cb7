#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

namespace pellucor::test {

// A scratch folder removed at the end of the test, with helpers to lay files in it.
class TempDir {
public:
    TempDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to name (creating parent folders) and returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path);

// Makes a folder refuse new files for the guard's life: by permissions, and where those do not
// bind (running as root) by the immutable attribute. active() is false when neither worked.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path);
    ~UnwritableFolder();
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_active = false;
};

} // namespace pellucor::test
