/*
 * Takes a picture tour of the program: it collects named stops, runs them in the order they were
 * added and turns the failure count into an exit status. The stops added here save sheets of the
 * built-in pictures; those for the windows come from the tour::add...Stops functions and share one
 * AppStartup object, so state that one stop leaves in a window can reach the next. The output
 * folder, the application set-up and app.create() have to be done before the first stop runs.
 * Trouble inside a stop is counted in tour::g_failures, not returned.
 */
#include "Tour.h"
#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/periphery/UpdateRunner.h"
#include "app/widgets/TQorButton_trun.h"
#include "shell/ButtonFade.h"
#include "shell/MainWindowLayout.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <vector>

using tour::save;

namespace {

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
        // Keeps out the pictures that are not strips: welcome_1 fails this test, welcome_menu
        // passes it, and knob_large falls to the knob prefix below. A new single picture needs an
        // entry here, or it gets a row among the strips.
        const bool isStrip = !n.startsWith("welcome_") || n == "welcome_add_images" ||
                             n == "welcome_add_folder" || n == "welcome_menu";
        if (isStrip && !n.startsWith("bg_") && !n.startsWith("icon_") && !n.startsWith("cursor_") &&
            !n.startsWith("tile_") && n != "logo" && !n.startsWith("knob") && n != "slider_track")
            rows.push_back({n, img});
    }
    // The height starts at one pad and grows by picture height plus pad, so strips 40 and 60 high
    // give 10 + 50 + 70 = 130, before the 80 added for the fade row.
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
        // The patch reaches 3 pixels above and below the strip; with strips 10 apart, 4 pixels of
        // the sheet's own colour stay between two patches.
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
    // The frames lie side by side, each a quarter of the strip wide; the fade runs from the first
    // to the second.
    const QImage a = strip.copy(0, 0, fw, strip.height()), b = strip.copy(fw, 0, fw, strip.height());
    QImage blend;
    p.drawText(QRect(pad, y, labelW, 20), Qt::AlignVCenter, "fade (ticks 0, 5, ... 25)");
    // Taken for its size alone: the full-size blend is shrunk into a rectangle this big as it is
    // drawn.
    const QImage small = a.scaled(fw / 2, strip.height() / 2);
    for (int k = 0; k < 6; ++k) {
        // Ten units of weight to a tick: k = 3 stands for tick 15 and gives 150, the last, k = 5,
        // gives 250.
        pellucor::ButtonFade::blend(a, b, std::min(255, k * 50), blend);
        p.drawImage(QRect(labelW + pad + k * (small.width() + 6), y, small.width(), small.height()), blend);
    }
    p.end();
    return sheet;
}

// Goes over the names twice: the first pass finds the tallest picture, so that the second can put
// the labels on one line under it. With a tallest picture of 100, the labels lie from 116 to 132
// on a sheet 140 high.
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
    tour::g_out = out;
    QDir().mkpath(out);
    AppStartup::setUpApplication();

    tour::TourStops stops;
    stops.add("buttons", [] { save(buttonGallery(), "buttons"); });
    stops.add("pictures-small", [] {
        save(
            pictureSheet({"tile_normal", "tile_current", "knob", "knob_large", "slider_track", "cursor_44",
                          "cursor_46", "cursor_48", "cursor_50", "icon_16", "icon_32", "icon_48", "icon_128"},
                         QColor::fromRgb(pellucor::mainwin::kBackground)),
            "pictures-small");
    });
    stops.add("pictures-backgrounds", [] {
        save(pictureSheet(
                 {"bg_text_properties", "bg_image_properties", "bg_resize", "bg_rename", "bg_loading"},
                 QColor(200, 200, 200)),
             "pictures-backgrounds");
        // A second sheet from the same stop, under its own name: a stop's name need not be the
        // name of its picture.
        save(pictureSheet({"bg_help", "bg_about", "logo"}, QColor::fromRgb(pellucor::mainwin::kBackground)),
             "pictures-dialogs");
    });
    stops.add("pictures-welcome", [] {
        for (int v = 1; v <= 4; ++v)
            save(pellucor::uiPicture(QStringLiteral("welcome_%1").arg(v)),
                 QStringLiteral("picture-welcome-%1").arg(v));
    });
    // The windows, on one start-up object as the program makes them.
    AppStartup app;
    app.create();
    // Whatever the build's pellucor.conf says, the tour's daily check reaches no host.
    app.updateRunner()->setServer(QString());
    tour::addShellStops(stops, app);
    tour::addEditorStops(stops, app);
    tour::addPropertiesStops(stops, app);
    tour::addBatchStops(stops, app);
    tour::addAdjustmentStops(stops, app);
    tour::addResizeRenameStops(stops, app);
    tour::addFrameStops(stops, app);
    tour::addHiDpiStops(stops, app);

    // An empty only runs the whole list; otherwise the name has to match exactly, and a name that
    // no stop has runs nothing.
    for (const auto& [name, run] : stops.list)
        if (only.isEmpty() || only == name) run();
    return tour::g_failures == 0 ? 0 : 1;
}
