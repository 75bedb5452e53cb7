/*
 * Helpers that the stops share to pose windows and write their pictures. snap shows a window, lets
 * settle run the events that paint it and passes the grabbed image to save, which builds the path
 * from g_out. Problems end in fail, which only prints and counts in g_failures, so the caller
 * decides whether to go on.
 */
#include "TourKit.h"

#include "app/AppStartup.h"
#include "shell/PhotoList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace tour {

QString g_out;
int g_failures = 0;

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    // Each pass handles events for at most 10 ms before the clock is read again; with ms = 0 no
    // pass runs.
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void fail(const QString& stop, const QString& why) {
    std::fprintf(stderr, "pellucor-tour: %s: %s\n", qPrintable(stop), qPrintable(why));
    ++g_failures;
}

void save(const QImage& img, const QString& name) {
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed write ends here too, for example when the folder g_out does not exist, since
    // QImage::save makes no folders.
    if (img.isNull() || !img.save(path)) {
        fail(name, QStringLiteral("nothing to write"));
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void snap(QWidget* w, const QString& name) {
    w->show();
    w->raise();
    settle();
    save(w->grab().toImage(), name);
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w->screen()) {
        const QRect g = w->frameGeometry();
        save(w->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage(), name + "-screen");
    }
}

QStringList demoPhotoFiles(AppStartup& app) {
    const QString photos = app.folders().programFolder + QStringLiteral("Demo/photos");
    QStringList files;
    for (const QString& n : QDir(photos).entryList(QDir::Files, QDir::Name))
        files << photos + QLatin1Char('/') + n;
    return files;
}

void openEditorOnDemoPhotos(AppStartup& app, int navigationPanel) {
    pellucor::PhotoList& list = app.photoList();
    if (list.count() == 0) {
        for (const QString& file : demoPhotoFiles(app))
            list.admit(file);
        list.waitForThumbnails();
    }
    // Index 0 stands when no path has this ending; with several matches the last one wins.
    int sample = 0;
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i).path.endsWith(QStringLiteral("lighthouse.jpg"))) sample = i;
    list.setSelection({sample});
    app.openEditor(navigationPanel);
}

} // namespace tour
