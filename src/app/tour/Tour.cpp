#include "Tour.h"

#include "periphery/TAboutForm.h"
#include "periphery/THelpForm.h"
#include "periphery/UpdateRunner.h"
#include "shell/AppStartup.h"
#include "shell/ButtonFade.h"
#include "shell/MainWindowLayout.h"
#include "shell/PhotoAdding.h"
#include "shell/PhotoList.h"
#include "shell/PhotoListView.h"
#include "shell/ProgressWindow.h"
#include "shell/TLoadingForm.h"
#include "shell/TQorButton_trun.h"
#include "shell/TSplashForm.h"
#include "shell/TWaterMark.h"
#include "shell/TWelcomeForm.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString g_out;
int g_failures = 0;

void settle(int ms = 60) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void save(const QImage& img, const QString& name) {
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (img.isNull() || !img.save(path)) {
        std::fprintf(stderr, "pellucor-tour: %s: nothing to write\n", qPrintable(name));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// The window as it paints itself; on a real display also what the screen shows (frameless and
// translucent windows depend on the platform there).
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

// Every picture strip with its four frames, on the ground it is meant for, and one fade.
QImage buttonGallery() {
    const QStringList names = pellucor::uiPictureNames();
    struct Row {
        QString name;
        QImage img;
    };
    std::vector<Row> rows;
    for (const QString& n : names) {
        const QImage img = pellucor::uiPicture(n);
        const bool isStrip = !n.startsWith("welcome_") || n == "welcome_add_images" ||
                             n == "welcome_add_folder" || n == "welcome_menu";
        if (isStrip && !n.startsWith("bg_") && !n.startsWith("icon_") && !n.startsWith("cursor_") &&
            !n.startsWith("tile_") && n != "logo" && !n.startsWith("knob") && n != "slider_track")
            rows.push_back({n, img});
    }
    const int labelW = 170, pad = 10;
    int width = 0, height = pad;
    for (const Row& r : rows) {
        width = std::max(width, labelW + r.img.width() + 3 * pad);
        height += r.img.height() + pad;
    }
    height += 80;
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor::fromRgb(pellucor::mainwin::kBackground));
    QPainter p(&sheet);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    int y = pad;
    for (const Row& r : rows) {
        // Top bar buttons on the top bar's colour, welcome buttons on night blue.
        const bool top = r.name.startsWith("nav_") || r.name.startsWith("top_");
        const bool night =
            r.name.startsWith("welcome_") || r.name.startsWith("help_") || r.name.startsWith("close");
        const QRect ground(labelW, y - 3, r.img.width() + 2 * pad, r.img.height() + 6);
        if (top) p.fillRect(ground, QColor(44, 49, 60));
        if (night) p.fillRect(ground, QColor(18, 32, 52));
        p.setPen(Qt::white);
        p.drawText(QRect(pad, y, labelW - pad, r.img.height()), Qt::AlignVCenter, r.name);
        p.drawImage(labelW + pad, y, r.img);
        y += r.img.height() + pad;
    }
    // One hover fade, every fifth tick.
    const QImage strip =
        pellucor::uiPicture("big_add_images").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int fw = strip.width() / 4;
    const QImage a = strip.copy(0, 0, fw, strip.height()), b = strip.copy(fw, 0, fw, strip.height());
    QImage blend;
    p.drawText(QRect(pad, y, labelW, 20), Qt::AlignVCenter, "fade (ticks 0, 5, ... 25)");
    const QImage small = a.scaled(fw / 2, strip.height() / 2);
    for (int k = 0; k < 6; ++k) {
        pellucor::ButtonFade::blend(a, b, std::min(255, k * 50), blend);
        p.drawImage(QRect(labelW + pad + k * (small.width() + 6), y, small.width(), small.height()), blend);
    }
    p.end();
    return sheet;
}

QImage pictureSheet(const QStringList& names, QColor ground) {
    int width = 10, height = 0;
    for (const QString& n : names) {
        const QImage img = pellucor::uiPicture(n);
        width += img.width() + 10;
        height = std::max(height, img.height());
    }
    QImage sheet(width, height + 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ground);
    QPainter p(&sheet);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    int x = 10;
    for (const QString& n : names) {
        const QImage img = pellucor::uiPicture(n);
        p.drawImage(x, 10, img);
        p.drawText(QRect(x, height + 16, std::max(img.width(), 60), 16), Qt::AlignLeft, n);
        x += std::max(img.width(), 60) + 10;
    }
    return sheet;
}

} // namespace

int runTour(const QString& out, const QString& only, const QString& home) {
    (void)home;
    g_out = out;
    QDir().mkpath(out);
    AppStartup::setUpApplication();

    std::vector<std::pair<QString, std::function<void()>>> stops;
    stops.emplace_back("buttons", [] { save(buttonGallery(), "buttons"); });
    stops.emplace_back("pictures-small", [] {
        save(
            pictureSheet({"tile_normal", "tile_current", "knob", "knob_large", "slider_track", "cursor_44",
                          "cursor_46", "cursor_48", "cursor_50", "icon_16", "icon_32", "icon_48", "icon_128"},
                         QColor::fromRgb(pellucor::mainwin::kBackground)),
            "pictures-small");
    });
    stops.emplace_back("pictures-backgrounds", [] {
        save(pictureSheet(
                 {"bg_text_properties", "bg_image_properties", "bg_resize", "bg_rename", "bg_loading"},
                 QColor(200, 200, 200)),
             "pictures-backgrounds");
        save(pictureSheet({"bg_help", "bg_about", "logo"}, QColor::fromRgb(pellucor::mainwin::kBackground)),
             "pictures-dialogs");
    });
    stops.emplace_back("pictures-welcome", [] {
        for (int v = 1; v <= 4; ++v)
            save(pellucor::uiPicture(QStringLiteral("welcome_%1").arg(v)),
                 QStringLiteral("picture-welcome-%1").arg(v));
    });
    // The windows, on one start-up object as the program makes them.
    AppStartup app;
    app.create();
    // Whatever the build's pellucor.conf says, the tour's daily check reaches no host.
    app.updateRunner()->setServer(QString());
    stops.emplace_back("splash", [&app] {
        TSplashForm* splash = app.splash();
        if (!splash->hasPicture()) {
            std::fprintf(stderr, "pellucor-tour: splash: no App_date.dat in %s\n",
                         qPrintable(app.folders().programFolder));
            ++g_failures;
            return;
        }
        splash->start();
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
    stops.emplace_back("loading", [&app] {
        TLoadingForm* l = app.loading();
        l->move(200, 200);
        l->show();
        save(l->grab().toImage(), "loading-start");
        // The library is read on the first event-loop turn after showing.
        QElapsedTimer t;
        t.start();
        while (app.watermarkLibrary().empty() && t.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        save(l->grab().toImage(), "loading-end");
        settle(1200); // it closes itself a second later
        if (l->isVisible()) {
            std::fprintf(stderr, "pellucor-tour: loading: still open after its second\n");
            ++g_failures;
        }
    });
    stops.emplace_back("welcome", [&app] {
        for (int v = 0; v < 4; ++v) {
            app.Timer1Timer(v);
            snap(app.welcome(v), QStringLiteral("welcome-%1").arg(v + 1));
            app.welcome(v)->hide();
        }
    });
    stops.emplace_back("main", [&app] {
        TWaterMark* w = app.mainWindow();
        w->resize(pellucor::mainwin::kStartClientSize);
        snap(w, "main-empty");
        const QString photos = app.folders().programFolder + QStringLiteral("Demo/photos");
        QStringList files;
        for (const QString& n : QDir(photos).entryList(QDir::Files, QDir::Name))
            files << photos + QLatin1Char('/') + n;
        app.adding()->addDropped(files);
        app.photoList().waitForThumbnails();
        settle();
        snap(w, "main-photos");
        // Enough photos to scroll: the same files under other names in the sandbox.
        const QString more = QDir::homePath() + QStringLiteral("/Documents/many");
        QDir().mkpath(more);
        QStringList copies;
        for (int i = 0; i < 30; ++i) {
            const QString src = files.value(i % std::max<qsizetype>(1, files.size()));
            const QString dst =
                more + QStringLiteral("/holiday_photo_from_the_coast_%1.").arg(i, 2, 10, QLatin1Char('0')) +
                QFileInfo(src).suffix();
            QFile::copy(src, dst);
            copies << dst;
        }
        app.adding()->addDropped(copies);
        app.photoList().waitForThumbnails();
        app.listView()->scrollBar()->setValue(145);
        snap(w, "main-photos-scrolled");
        w->navigationButton(TWaterMark::Panel::Text)->setDown(true);
        snap(w, "main-navigation-down");
        w->releaseNavigation();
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
    stops.emplace_back("please-wait", [&app] {
        ProgressWindow* p = app.adding()->progressWindow();
        p->begin(pellucor::PhotoList::kProgressTitle, 30);
        p->step(QStringLiteral("holiday_photo_from_the_coast_11.jpg"), 12);
        snap(p, "please-wait");
        p->hide();
    });
    stops.emplace_back("about", [&app] {
        snap(app.about(), "about");
        app.about()->hide();
    });
    stops.emplace_back("help", [&app] {
        snap(app.help(), "help");
        app.help()->hide();
    });

    for (const auto& [name, run] : stops)
        if (only.isEmpty() || only == name) run();
    return g_failures == 0 ? 0 : 1;
}
