#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/editor/TForm2.h"
#include "app/shell/PhotoAdding.h"
#include "app/shell/TWaterMark.h"
#include "app/shell/TWelcomeForm.h"
#include "shell/MainWindowLayout.h"
#include "shell/PhotoList.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace tour {

// The welcome, main and editor windows on a screen of twice the pixel density (run with
// QT_SCALE_FACTOR=2: ctest's app_tour_hidpi). The pictures hold twice the pixels each way; the
// welcome window is also shown fitted to the available area of a 1280 × 800 and a 1920 × 1080
// screen at 200 % (640 × 400 and 960 × 540 logical, a 30-pixel panel taken out).
void addHiDpiStops(TourStops& stops, AppStartup& app) {
    stops.add("hidpi", [&app] {
        if (qApp->devicePixelRatio() < 2.0) {
            std::printf("hidpi: skipped (device pixel ratio %.2g; run with QT_SCALE_FACTOR=2)\n",
                        qApp->devicePixelRatio());
            return;
        }
        const struct {
            QSize screen;
            const char* name;
        } screens[] = {{{1280, 800}, "1280x800"}, {{1920, 1080}, "1920x1080"}};
        for (const auto& s : screens) {
            const QRect area(0, 30, s.screen.width() / 2, s.screen.height() / 2 - 30);
            TWelcomeForm* w = app.welcome(0);
            w->fitInto(area);
            snap(w, QStringLiteral("hidpi-welcome-%1").arg(QLatin1String(s.name)));
            w->hide();
        }
        TWaterMark* main = app.mainWindow();
        main->resize(pellucor::mainwin::kStartClientSize);
        snap(main, "hidpi-main-empty");
        app.adding()->addDropped(demoPhotoFiles(app));
        app.photoList().waitForThumbnails();
        settle();
        snap(main, "hidpi-main-photos");
        openEditorOnDemoPhotos(app, int(TWaterMark::Panel::Text));
        TForm2* editor = app.editorWindow();
        if (!editor->isVisible()) {
            fail("hidpi", QStringLiteral("the editor did not open"));
            return;
        }
        settle(200);
        snap(editor, "hidpi-editor");
    });
}

} // namespace tour
