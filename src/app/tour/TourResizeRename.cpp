#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/adjustments/RenameGrid.h"
#include "app/adjustments/RenamePanelView.h"
#include "app/adjustments/ResizePanelView.h"
#include "app/adjustments/TForm_resize.h"
#include "app/adjustments/TForm_setname.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWaterMark.h"
#include "editor/EditorEngine.h"
#include "shell/PhotoList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tour {
namespace {

// The editor on the demo photos showing a panel.
TForm2* editorOn(AppStartup& app, TWaterMark::Panel panel) {
    openEditorOnDemoPhotos(app, int(panel));
    settle(200);
    TForm2* f = app.editorWindow();
    return f && f->isVisible() ? f : nullptr;
}

// A choice made in a list as the user makes it.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

// The resize panel, its dialog with a preset chosen under either note, the photo after OK; the
// rename panel, its dialog with a pattern and the names it gives, the panel after OK.
void addResizeRenameStops(TourStops& stops, AppStartup& app) {
    stops.add("resize", [&app] {
        TForm2* f = editorOn(app, TWaterMark::Panel::Resize);
        if (!f) {
            fail("resize", QStringLiteral("the editor did not open"));
            return;
        }
        snap(f, "resize-panel");
        ResizePanelView* panel = f->resizePanel();
        panel->percentageButton()->click();
        TForm_resize* dialog = panel->dialog();
        settle();
        snap(dialog, "resize-dialog-percentage");
        choose(dialog->presetBox(), 10); // "HDTV, 1280 x 720"
        snap(dialog, "resize-dialog-preset");
        dialog->OKClick();
        settle(200);
        snap(f, "resize-applied");
        panel->resetButton()->click();
        settle();
    });
    stops.add("rename", [&app] {
        TForm2* f = editorOn(app, TWaterMark::Panel::Rename);
        if (!f) {
            fail("rename", QStringLiteral("the editor did not open"));
            return;
        }
        snap(f, "rename-panel");
        RenamePanelView* panel = f->renamePanel();
        panel->editButton()->click();
        TForm_setname* dialog = panel->dialog();
        settle();
        for (int i = 0; i < 2; ++i)
            dialog->arrow(TForm_setname::Arrow::PaddingRight)->click();
        dialog->initialValueField()->setText(QStringLiteral("1"));
        emit dialog->initialValueField()->textEdited(QStringLiteral("1"));
        dialog->customizedBox()->click();
        dialog->customizedField()->setText(QStringLiteral("Holiday_"));
        emit dialog->customizedField()->textEdited(QStringLiteral("Holiday_"));
        choose(dialog->caseBox(), 4); // "Lower-case Extension"
        snap(dialog, "rename-dialog");
        dialog->OKClick();
        settle(200);
        snap(f, "rename-applied");
        panel->resetButton()->click();
        settle();
    });
}

} // namespace tour
