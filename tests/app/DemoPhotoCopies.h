#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Copies of the program folder's demo JPEG photos in into, so a test never touches the installed ones;
// returns into.
inline QString demoCopies(const QString& programFolder, const QString& into) {
    const QString demo = programFolder + QStringLiteral("Demo/photos");
    QDir().mkpath(into);
    for (const QString& n : QDir(demo).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        QFile::copy(demo + QLatin1Char('/') + n, into + QLatin1Char('/') + n);
    return into;
}
