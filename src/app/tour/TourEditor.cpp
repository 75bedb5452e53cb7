/*
 * Walks the editor window through its layers, side panels, effects and template functions, saving
 * a picture at each step. The three stops share the application's one editor window: the first
 * opens it, the other two go on with it or open it themselves when it is not visible, and the last
 * hides it. Work done elsewhere, such as an effect on a worker, is waited for by letting events
 * run up to a time limit. Questions are photographed by a timer set before the call that asks
 * them.
 */
#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/editor/BrushToolbar.h"
#include "app/editor/EffectPanelView.h"
#include "app/editor/TForm2.h"
#include "app/editor/TemplateNameDialog.h"
#include "app/editor/TemplateStripView.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/SidePanelHost.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/EffectPanel.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLibrary.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace tour {
namespace {

// Grabs the message box the next step opens, then closes it.
void grabNextMessageBox(const QString& name) {
    // The timer fires within the event loop of the box, while the call that opened it is still
    // waiting. It looks once, after 150 ms: a box that is not up by then counts as a failure.
    // accept() closes the box without any of its buttons having been clicked.
    QTimer::singleShot(150, [name] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            save(box->grab().toImage(), name);
            box->accept();
        } else {
            fail(name, QStringLiteral("no message box"));
        }
    });
}

void openOnDemoPhotos(AppStartup& app) {
    openEditorOnDemoPhotos(app, int(TWaterMark::Panel::Text));
}

} // namespace

void addEditorStops(TourStops& stops, AppStartup& app) {
    stops.add("editor", [&app] {
        openOnDemoPhotos(app);
        TForm2* f = app.editorWindow();
        if (!f->isVisible()) {
            fail("editor", QStringLiteral("the editor did not open"));
            return;
        }
        settle(200);
        snap(f, "editor-opened");
        pellucor::EditingController& c = app.editing();
        if (pellucor::TTextLayer* text = c.addTextLayer()) {
            // Halves the distance from the top, so a layer at 400 goes to 200; the size is then
            // worked out again before Changed() announces both.
            text->Layer->Position.Y *= 0.5f;
            text->AutoCalcSize();
            text->Layer->Changed();
        }
        const QString logo = app.folders().programFolder + QStringLiteral("Example/");
        // Sorted by name, so the same logo is taken on each run. A missing or empty folder gives
        // an empty list and the editor goes on without a logo.
        const QStringList logos = QDir(logo).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        if (!logos.isEmpty()) c.addImageLayer(logo + logos.first());
        // Both layers selected: the text's box and the logo's handles show.
        for (auto& layer : app.editor().design().layers) {
            layer->is_Select = true;
            layer->Draw();
        }
        settle(100);
        snap(f, "editor-layers-selected");
        for (int p = 0; p < 6; ++p) {
            c.showPanel(pellucor::SidePanel(p), true);
            // Panels count from 0 and pictures from 1: the first panel is saved as editor-panel-1.
            settle(40);
            save(f->grab().toImage(), QStringLiteral("editor-panel-%1").arg(p + 1));
        }
        c.showPanel(pellucor::SidePanel::Text, true);
        c.zoom100();
        settle(60);
        snap(f, "editor-100-percent");
    });
    stops.add("editor-effects", [&app] {
        TForm2* f = app.editorWindow();
        if (!f->isVisible()) openOnDemoPhotos(app);
        pellucor::EditingController& c = app.editing();
        c.showPanel(pellucor::SidePanel::Effect, true);
        c.zoomFit();
        settle(100);
        // "Retro" with its strength knob under the button; the photo is made on a worker while
        // the progress panel shows.
        pellucor::EffectPanel& effects = f->effects();
        // Emitting the signal runs the slots connected to it, without a mouse press on the button
        // itself.
        emit f->effectPanel()->button(18)->clicked();
        // Photographed only if the worker is still busy at this moment, so a run may leave this
        // picture out.
        if (effects.busy()) save(f->grab().toImage(), QStringLiteral("editor-effect-working"));
        QElapsedTimer wait;
        wait.start();
        // settle lets events through, so the worker's result can arrive while this waits. After 20
        // seconds the stop goes on with whatever is shown.
        while (effects.busy() && wait.elapsed() < 20000)
            settle(20);
        // The brush toolbar dragged down a little from its corner.
        f->brushToolbar()->move(f->brushToolbar()->pos() + QPoint(20, 40));
        settle(60);
        // The pressed button and its strength knob in view.
        f->effectPanel()->ensureWidgetVisible(f->effectPanel()->button(18), 0, 110);
        snap(f, "editor-effect-chosen");
        f->effectPanel()->verticalScrollBar()->setValue(f->effectPanel()->verticalScrollBar()->maximum());
        settle(40);
        save(f->grab().toImage(), QStringLiteral("editor-effect-panel-end"));
        emit f->effectPanel()->button(18)->clicked();
        wait.restart();
        while (effects.busy() && wait.elapsed() < 20000)
            settle(20);
        c.showPanel(pellucor::SidePanel::Text, true);
    });
    stops.add("editor-templates", [&app] {
        TForm2* f = app.editorWindow();
        if (!f->isVisible()) openOnDemoPhotos(app);
        pellucor::TemplateLibrary& library = app.templates();
        // saveTemplate below writes into this folder, so it is made first.
        QDir().mkpath(library.folder());
        pellucor::Design design;
        design.effectId = 24;
        const char* names[] = {"Holiday", "Studio logo bottom right", "A very long template name that is cut",
                               "Night"};
        for (const char* n : names)
            pellucor::saveTemplate(design,
                                   library.folder() + QString::fromLatin1(n) + QStringLiteral(".tem"));
        // Comes after the four files are saved, so that the strip has them to show.
        f->FindTemplate();
        settle(60);
        snap(f, "editor-template-strip");
        TemplateStripView* strip = f->templateStrip();
        strip->openTileMenu(1, strip->mapToGlobal(strip->tileRect(1).center()));
        settle(80);
        save(strip->tileMenu()->grab().toImage(), "editor-template-menu");
        strip->tileMenu()->hide();
        // popup returns at once, where exec would wait for a choice, so the menu can be grabbed
        // and hidden from here.
        f->functionsMenu()->popup(f->mapToGlobal(QPoint(f->width() - 80, f->height() - 60)));
        settle(80);
        save(f->functionsMenu()->grab().toImage(), "editor-template-functions");
        f->functionsMenu()->hide();
        TemplateNameDialog* box = f->nameDialog();
        // Shown without waiting for an answer, so the steps below carry on while it is open.
        box->show();
        settle(60);
        save(box->grab().toImage(), "editor-name-box");
        box->hide();
        grabNextMessageBox("editor-template-information");
        library.showInformation(0);
        // The questions with their OK and Cancel (each dismissed, so nothing changes).
        grabNextMessageBox("editor-delete-template-question");
        // Dismissing the question keeps the template, so index 0 is still there for the rename
        // below.
        library.remove(0);
        pellucor::TemplateNameBox name(library.folder(), &app.prompts());
        // Holiday was saved above, so confirming this name brings up the replace question.
        name.setText(QStringLiteral("Holiday"));
        grabNextMessageBox("editor-replace-template-question");
        name.ok();
        {
            // A name box answered "Night" for this one question (the window registered last answers).
            struct : pellucor::TemplateLibraryWindow {
                std::optional<QString> askName() override { return QStringLiteral("Night"); }
            } night;
            // Declared after night, so the registration ends first when the block closes and the
            // library is not left with a window that is gone.
            const pellucor::ObserverRegistration asked = library.addWindow(night);
            grabNextMessageBox("editor-rename-template-exists");
            // The answer, Night, is the name of a template saved above, which brings up the
            // message that it exists.
            library.rename(0);
        }
        grabNextMessageBox("editor-reset-question");
        app.editing().resetDesign();
        f->hide();
    });
}

} // namespace tour
