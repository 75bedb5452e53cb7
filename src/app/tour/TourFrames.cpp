#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/editor/FramePanelView.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditorEngine.h"
#include "editor/FramePanel.h"
#include "shell/PhotoList.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollArea>

namespace tour {
namespace {

// A left click on tile index of the frame list, as the mouse gives it.
void clickTile(FramePanelView* view, int index) {
    const QPoint at = pellucor::LibraryGrid::tilePosition(index) + QPoint(33, 33);
    view->list()->ensureVisible(at.x(), at.y());
    QWidget* grid = view->grid();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), grid->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &e);
    }
}

} // namespace

// The editor opened from the main window's frame button on a demo photo: the first category
// read and no frame; a frame chosen; another category with one of its frames.
void addFrameStops(TourStops& stops, AppStartup& app) {
    stops.add("frames", [&app] {
        openEditorOnDemoPhotos(app, int(TWaterMark::Panel::Frame));
        TForm2* f = app.editorWindow();
        FramePanelView* view = f->framePanel();
        if (!f->isVisible() || !view || !view->isVisible()) {
            fail("frames", QStringLiteral("the editor did not open on the frame panel"));
            return;
        }
        settle(200);
        snap(f, "frames-opened");
        clickTile(view, 2);
        settle(100);
        snap(f, "frames-chosen");
        emit view->categoryButton(1)->clicked();
        clickTile(view, 0);
        settle(100);
        snap(f, "frames-cute-chosen");
        if (!app.editor().design().hasFrame()) fail("frames", QStringLiteral("no frame on the photo"));
        // The next stops find the design without a frame.
        clickTile(view, 0);
        f->hide();
    });
}

} // namespace tour
