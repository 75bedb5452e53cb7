/*
 * Drives the rotate, crop and brush tools as a user would, by clicking their buttons and sending
 * mouse events to their views, and saves pictures on the way. Rotate and crop apply their results
 * to one shared editor, which the last stop renders, so that picture depends on which stops ran
 * before it. The brush stop works on an engine and photo list of its own and leaves the shared
 * editor alone. It also checks that its stroke really painted something.
 */
#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/adjustments/BrushView.h"
#include "app/adjustments/CropView.h"
#include "app/adjustments/TForm_Effect.h"
#include "app/adjustments/TForm_Rotate.h"
#include "app/adjustments/TForm_crop.h"
#include "app/widgets/KnobSlider.h"
#include "editor/EditorEngine.h"
#include "shell/PhotoList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

namespace tour {
namespace {

// An editor of the tour's own on one demo photo; the crop and rotate stops share it, so the
// last stop shows what both left in it.
struct TourEditor {
    pellucor::EditorEngine engine{nullptr};
    explicit TourEditor(const QString& photo) { engine.showpic(photo); }
};

// Makes the editor on the first call and hands out the same one afterwards. Whichever stop comes
// first loads the photo; with adjusted-editor run by itself, the photo is rendered without a
// rotation or crop.
TourEditor& editorFor(AppStartup& app) {
    static std::unique_ptr<TourEditor> editor;
    if (!editor)
        editor = std::make_unique<TourEditor>(app.folders().programFolder +
                                              QStringLiteral("Demo/photos/lighthouse.jpg"));
    return *editor;
}

// A move names no button as its cause, while a press or release names the left one. The buttons
// argument is what is held once the event has happened, so a drag passes LeftButton and a release
// NoButton. sendEvent delivers at once, so the view has handled the event when this returns.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// The rotate tool at 15° on a Smart fit background, the crop tool with a locked ratio and its box
// moved (held while sizing, to show the size hint), and the editor's photo afterwards.
void addAdjustmentStops(TourStops& stops, AppStartup& app) {
    stops.add("rotate", [&app] {
        TourEditor& ed = editorFor(app);
        TForm_Rotate w(ed.engine, {});
        w.openTool();
        w.resize(960, 700);
        snap(&w, "rotate-open");
        // 150 clicks of a tenth of a degree make the 15° in the picture names.
        for (int i = 0; i < 150; ++i)
            w.button("plusTenth")->click();
        w.button("smartFit")->click();
        snap(&w, "rotate-15-smart-fit");
        w.button("flipH")->click();
        snap(&w, "rotate-15-flipped");
        // Puts the turned photo into the shared editor, where the crop stop finds it.
        w.ApplyClick();
    });
    stops.add("crop", [&app] {
        TourEditor& ed = editorFor(app);
        TForm_crop w(ed.engine, {});
        w.openTool();
        w.resize(1120, 720);
        // The window is shown and settled before the box's place in the view is read below, as
        // that depends on the laid-out size.
        w.show();
        settle();
        snap(&w, "crop-open");
        w.commonRatio()->click();
        w.ratioList()->setCurrentIndex(2);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand to reach the slots connected to it.
        emit w.ratioList()->activated(2); // "Widescreen 4:3"
        CropView* view = w.view();
        const QPointF middle = view->boxInView().center();
        mouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        mouse(view, QEvent::MouseMove, middle + QPointF(0, 60), Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, middle + QPointF(0, 60), Qt::NoButton);
        // Read after the first drag, since that moved the box and its grips 60 pixels down with
        // it.
        const QPointF corner = view->toView(w.tool().box().gripCentre(pellucor::CropGrip::BottomRight));
        mouse(view, QEvent::MouseButtonPress, corner, Qt::LeftButton);
        // The pull is 160 by 40, off the 4:3 ratio, where 160 would go with 120. The button stays
        // down until after the picture.
        mouse(view, QEvent::MouseMove, corner - QPointF(160, 40), Qt::LeftButton);
        snap(&w, "crop-ratio-locked-sizing");
        mouse(view, QEvent::MouseButtonRelease, corner - QPointF(160, 40), Qt::NoButton);
        view->update();
        snap(&w, "crop-ratio-locked-moved");
        w.ApplyClick();
    });
    // The brush in each mode with one stroke across a demo photo.
    stops.add("brush", [&app] {
        const QString photo = app.folders().programFolder + QStringLiteral("Demo/photos/meadow.jpg");
        pellucor::EditorEngine engine(nullptr);
        pellucor::PhotoList photos;
        photos.admit(photo);
        engine.photoCount = [&photos] { return photos.count(); };
        engine.showpic(photo);
        const std::pair<pellucor::BrushMode, QString> modes[] = {{pellucor::BrushMode::Blur, "blur"},
                                                                 {pellucor::BrushMode::Mosaic, "mosaic"},
                                                                 {pellucor::BrushMode::Colour, "colour"}};
        for (const auto& [mode, name] : modes) {
            // The settings are shared between brush windows, so each mode starts again from the
            // defaults, and they are set before the window is made.
            TForm_Effect::settings() = pellucor::BrushSettings{};
            TForm_Effect::settings().power = mode == pellucor::BrushMode::Mosaic ? 16 : 8;
            TForm_Effect w(engine, photos, app.folders().dataFolder, app.folders().programFolder, {});
            if (!w.openTool(mode, 0)) {
                fail("brush", "cannot open " + photo);
                break;
            }
            w.resize(1180, 760);
            w.show();
            settle();
            w.fit();
            // Waits for the effect for at most 200 rounds and then goes on, even if it is still
            // pending.
            for (int i = 0; i < 200 && w.effectPending(); ++i)
                settle(20);
            BrushView* view = w.view();
            const QSize size = w.brush().size();
            // The points are fractions of the photo, turned into view positions. On a 1200 by 800
            // photo the stroke runs from (180, 720) to (1020, 480), and the last of the 24 moves
            // ends exactly there.
            const QPointF from = view->toView(QPointF(size.width() * 0.15, size.height() * 0.9));
            const QPointF to = view->toView(QPointF(size.width() * 0.85, size.height() * 0.6));
            mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            for (int k = 1; k <= 24; ++k)
                mouse(view, QEvent::MouseMove, from + (to - from) * k / 24.0, Qt::LeftButton);
            mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
            // A hover without a button, just under the middle of the stroke: 80 % down, where the
            // stroke itself is at 75 %.
            mouse(view, QEvent::MouseMove, view->toView(QPointF(size.width() * 0.5, size.height() * 0.8)),
                  Qt::NoButton);
            settle();
            int painted = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    painted += w.brush().paintAlpha().constScanLine(y)[x] != 0;
            if (painted == 0) fail("brush", "the stroke painted nothing");
            snap(&w, "brush-" + name);
        }
        // The list is local to this stop, so its thumbnail work is waited for before it goes; the
        // break above comes through here too.
        photos.waitForThumbnails();
    });
    stops.add("adjusted-editor", [&app] {
        TourEditor& ed = editorFor(app);
        save(ed.engine.view().renderOutput(), "adjusted-editor-photo");
    });
}

} // namespace tour
