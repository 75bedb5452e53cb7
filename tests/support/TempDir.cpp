/*
 * Lays out scratch files for tests and blocks writes to a folder, judging the block by trying to
 * create a probe file instead of reading permission bits.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace pellucor::test {

TempDir::TempDir() {
    EXPECT_TRUE(m_dir.isValid());
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString full = filePath(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    f.write(bytes);
    return full;
}

// An unopenable file gives the same empty result as an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

static bool canCreateFileIn(const QString& folder) {
    QFile probe(folder + "/.write-probe");
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.remove();
    return true;
}

UnwritableFolder::UnwritableFolder(const QString& path) : m_path(path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    if (canCreateFileIn(path)) {
        m_immutable = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    // Probed again because chattr can fail, and its exit code alone decides only whether the
    // destructor clears the attribute.
    m_active = !canCreateFileIn(path);
}

UnwritableFolder::~UnwritableFolder() {
    // Must come first: an immutable folder refuses permission changes too.
    if (m_immutable) QProcess::execute("chattr", {"-i", m_path});
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace pellucor::test
