// The desktop entry offers the program for exactly the file types the photo list admits.

#include "shell/PhotoList.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

QString entryValue(const QString& key) {
    QFile f(QStringLiteral(PELLUCOR_SOURCE_DIR "/src/app/pellucor.desktop"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

} // namespace

TEST(DesktopEntry, OpensFilesWithTheProgram) {
    // %F: several local files (and folders) in one start, which hands them to a running program.
    EXPECT_EQ(entryValue("Exec"), "pellucor %F");
}

TEST(DesktopEntry, DeclaresEveryAdmittedTypeAndNoOther) {
    const QStringList declared = entryValue("MimeType").split(u';', Qt::SkipEmptyParts);
    ASSERT_FALSE(declared.isEmpty());
    const QMimeDatabase mime;
    // Each declared type names files the photo list takes by their extension.
    for (const QString& type : declared) {
        const QMimeType t = mime.mimeTypeForName(type);
        ASSERT_TRUE(t.isValid()) << type.toStdString() << " is unknown to shared-mime-info";
        bool admitted = false;
        for (const QString& suffix : t.suffixes())
            admitted = admitted ||
                       PhotoList::kExtensionMask.contains(QStringLiteral("*.") + suffix.toUpper() + u';') ||
                       PhotoList::kExtensionMask.endsWith(QStringLiteral("*.") + suffix.toUpper());
        EXPECT_TRUE(admitted) << type.toStdString() << " (" << t.suffixes().join(' ').toStdString()
                              << ") is not admitted";
    }
    // Each admitted extension that the shared database knows is declared (.pxm has no type).
    QSet<QString> types;
    for (const QString& t : declared)
        types.insert(t);
    for (QString pattern : PhotoList::kExtensionMask.split(u';')) {
        const QString ext = pattern.remove(QStringLiteral("*.")).toLower();
        const QMimeType t =
            mime.mimeTypeForFile(QStringLiteral("photo.") + ext, QMimeDatabase::MatchExtension);
        if (t.isDefault()) continue;
        bool declaredType = types.contains(t.name());
        for (const QString& alias : t.aliases())
            declaredType = declaredType || types.contains(alias);
        EXPECT_TRUE(declaredType) << "." << ext.toStdString() << " is " << t.name().toStdString()
                                  << ", which the entry does not declare";
    }
}
