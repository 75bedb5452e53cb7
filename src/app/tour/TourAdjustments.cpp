#include "TourKit.h"

#include "adjustments/CropView.h"
#include "adjustments/KnobSlider.h"
#include "adjustments/TForm_Rotate.h"
#include "adjustments/TForm_crop.h"
#include "editor/EditorEngine.h"
#include "shell/AppStartup.h"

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

TourEditor& editorFor(AppStartup& app) {
    static std::unique_ptr<TourEditor> editor;
    if (!editor)
        editor = std::make_unique<TourEditor>(app.folders().programFolder +
                                              QStringLiteral("Demo/photos/lighthouse.jpg"));
    return *editor;
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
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
        for (int i = 0; i < 150; ++i)
            w.button("minusTenth")->click();
        w.button("smartFit")->click();
        snap(&w, "rotate-15-smart-fit");
        w.button("flipH")->click();
        snap(&w, "rotate-15-flipped");
        w.ApplyClick();
    });
    stops.add("crop", [&app] {
        TourEditor& ed = editorFor(app);
        TForm_crop w(ed.engine, {});
        w.openTool();
        w.resize(1120, 720);
        w.show();
        settle();
        snap(&w, "crop-open");
        w.commonRatio()->click();
        w.ratioList()->setCurrentIndex(2);
        emit w.ratioList()->activated(2); // "Widescreen 4:3"
        CropView* view = w.view();
        const QPointF middle = view->boxInView().center();
        mouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        mouse(view, QEvent::MouseMove, middle + QPointF(0, 60), Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, middle + QPointF(0, 60), Qt::NoButton);
        const QPointF corner = view->toView(w.tool().box().gripCentre(pellucor::CropGrip::BottomRight));
        mouse(view, QEvent::MouseButtonPress, corner, Qt::LeftButton);
        mouse(view, QEvent::MouseMove, corner - QPointF(160, 40), Qt::LeftButton);
        snap(&w, "crop-ratio-locked-sizing");
        mouse(view, QEvent::MouseButtonRelease, corner - QPointF(160, 40), Qt::NoButton);
        view->update();
        snap(&w, "crop-ratio-locked-moved");
        w.ApplyClick();
    });
    stops.add("adjusted-editor", [&app] {
        TourEditor& ed = editorFor(app);
        save(ed.engine.view().renderOutput(), "adjusted-editor-photo");
    });
}

} // namespace tour
