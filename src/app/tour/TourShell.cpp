/*
 * Queues the stops that picture the program's windows from the splash to the help window. Nothing
 * is shown while they are added: each lambda runs later and works on the windows and the photo
 * list that app holds. State therefore carries over from stop to stop, and the photos and links
 * that the main stop sets are still there for the stops after it.
 */
#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/periphery/TAboutForm.h"
#include "app/periphery/THelpForm.h"
#include "app/shell/PhotoAdding.h"
#include "app/shell/PhotoListView.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/TLoadingForm.h"
#include "app/shell/TSplashForm.h"
#include "app/shell/TWaterMark.h"
#include "app/shell/TWelcomeForm.h"
#include "app/widgets/TQorButton_trun.h"
#include "shell/MainWindowLayout.h"
#include "shell/PhotoList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>

#include <cstdio>

namespace tour {

// Start-up, the main window with its photo list and menus, the add progress, about and help.
void addShellStops(TourStops& stops, AppStartup& app) {
    stops.add("splash", [&app] {
        TSplashForm* splash = app.splash();
        if (!splash->hasPicture()) {
            fail("splash", "no App_date.dat in " + app.folders().programFolder);
            return;
        }
        splash->start();
        // The fade is stepped by hand from here. With the timer running, the events that snap lets
        // through could move the opacity on, and the half-way picture would differ from run to
        // run.
        splash->fadeTimer().stop();
        std::printf("splash: %s\n",
                    splash->usesMask() ? "cut to the picture's shape (no compositor)" : "per-pixel alpha");
        for (int i = 0; i < 9; ++i)
            splash->fadeTick();
        snap(splash, QStringLiteral("splash-fading-%1").arg(splash->drawnOpacity()));
        for (int i = 0; i < 9; ++i)
            splash->fadeTick();
        snap(splash, "splash");
        splash->hide();
        QApplication::restoreOverrideCursor();
    });
    stops.add("loading", [&app] {
        TLoadingForm* l = app.loading();
        l->move(200, 200);
        l->show();
        save(l->grab().toImage(), "loading-start");
        // The library is read on the first event-loop turn after showing.
        QElapsedTimer t;
        t.start();
        // Ends as soon as the library holds something, and after 30 seconds at the latest, so an
        // empty library cannot hang the tour.
        while (app.watermarkLibrary().empty() && t.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        save(l->grab().toImage(), "loading-end");
        // 1200 ms leave about 200 ms to spare over that second.
        settle(1200); // it closes itself a second later
        if (l->isVisible()) {
            fail("loading", "still open after its second");
        }
    });
    stops.add("welcome", [&app] {
        for (int v = 0; v < 4; ++v) {
            app.Timer1Timer(v);
            // The variants count from 0 and the file names from 1, so v = 0 writes welcome-1.
            snap(app.welcome(v), QStringLiteral("welcome-%1").arg(v + 1));
            app.welcome(v)->hide();
        }
    });
    stops.add("main", [&app] {
        TWaterMark* w = app.mainWindow();
        w->resize(pellucor::mainwin::kStartClientSize);
        // Has to come before addDropped, while the list is still empty; a stop that fills the list
        // earlier would spoil this picture.
        snap(w, "main-empty");
        const QStringList files = demoPhotoFiles(app);
        app.adding()->addDropped(files);
        app.photoList().waitForThumbnails();
        settle();
        snap(w, "main-photos");
        // Enough photos to scroll: the same files under other names in the sandbox.
        const QString more = QDir::homePath() + QStringLiteral("/Documents/many");
        QDir().mkpath(more);
        QStringList copies;
        for (int i = 0; i < 30; ++i) {
            // Goes round the demo files: with 4 of them, i = 6 takes files[2] for the copy
            // numbered 06. The max keeps the modulo from dividing by zero when there are no files,
            // and value() then gives an empty string instead of reading out of range.
            const QString src = files.value(i % std::max<qsizetype>(1, files.size()));
            const QString dst =
                more + QStringLiteral("/holiday_photo_from_the_coast_%1.").arg(i, 2, 10, QLatin1Char('0')) +
                QFileInfo(src).suffix();
            QFile::copy(src, dst);
            copies << dst;
        }
        app.adding()->addDropped(copies);
        app.photoList().waitForThumbnails();
        // A scroll bar clamps to its range, so this position is reached only because the copies
        // made the list long enough.
        app.listView()->scrollBar()->setValue(145);
        snap(w, "main-photos-scrolled");
        w->navigationButton(TWaterMark::Panel::Text)->setDown(true);
        snap(w, "main-navigation-down");
        w->releaseNavigation();
        // popup() returns at once, where exec() would block the stop until the menu closed. The
        // menu is a window of its own, so it is grabbed by itself and not with w.
        w->menu()->popup(w->mapToGlobal(QPoint(w->width() - 60, 30)));
        settle();
        save(w->menu()->grab().toImage(), "main-menu-no-links");
        w->menu()->hide();
        // An installation that names its pages: every entry and the share buttons.
        pellucor::Links links;
        links.product = QUrl("https://example.org/pellucor");
        links.support = QUrl("mailto:help@example.org");
        for (auto& s : links.share)
            s = QUrl("https://example.org/share");
        // Nothing here takes the links back, so the menu picture without links has to be taken
        // before this call.
        app.applyLinks(links);
        snap(w, "main-photos-with-links");
        w->menu()->popup(w->mapToGlobal(QPoint(w->width() - 60, 30)));
        settle();
        save(w->menu()->grab().toImage(), "main-menu");
        w->menu()->hide();
        app.listView()->contextMenu()->popup(w->mapToGlobal(QPoint(100, 100)));
        settle();
        save(app.listView()->contextMenu()->grab().toImage(), "main-context-menu");
        app.listView()->contextMenu()->hide();
    });
    stops.add("please-wait", [&app] {
        ProgressWindow* p = app.adding()->progressWindow();
        // The figures 12 of 30 are for the picture alone; no photo is added while the window
        // shows.
        p->begin(pellucor::PhotoList::kProgressTitle, 30);
        p->step(QStringLiteral("holiday_photo_from_the_coast_11.jpg"), 12);
        snap(p, "please-wait");
        p->hide();
    });
    stops.add("about", [&app] {
        snap(app.about(), "about");
        // snap shows the window but leaves it open, so it is hidden here to keep it from covering
        // the windows of later stops.
        app.about()->hide();
    });
    stops.add("help", [&app] {
        snap(app.help(), "help");
        app.help()->hide();
    });
}

} // namespace tour
