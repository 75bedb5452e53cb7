// pellucor-tour: opens every window of the desktop program in the states worth seeing and writes
// one PNG per stop, for a person to judge.
//
//   pellucor-tour [--out DIR] [--only NAME] [-platform offscreen|xcb]
//
// It runs in a temporary HOME, XDG_CONFIG_HOME and Documents folder of its own, made before Qt
// starts, so no stop reads or writes the real settings, key file or photos.

#include "Tour.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/pellucor-tour-XXXXXX"));
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "pellucor-tour: cannot make a temporary folder\n");
        return 1;
    }
    const QString home = sandbox.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + QStringLiteral("/.config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + QStringLiteral("/.local/share")), 1);
    setenv("XDG_CACHE_HOME", qPrintable(home + QStringLiteral("/.cache")), 1);
    setenv("XDG_DOCUMENTS_DIR", qPrintable(home + QStringLiteral("/Documents")), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QApplication app(argc, argv);
    QString out = QApplication::applicationDirPath() + QStringLiteral("/../tour");
    QString only;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--out")) out = args[i + 1];
        if (args[i] == QLatin1String("--only")) only = args[i + 1];
    }
    return runTour(QDir::cleanPath(out), only, home);
}
