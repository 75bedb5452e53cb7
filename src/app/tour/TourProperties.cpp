#include "TourKit.h"

#include "app/AppStartup.h"
#include "app/editor/TForm_setimage.h"
#include "app/editor/TForm_settext.h"
#include "app/editor/TextStylePanel.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"

#include <QDir>
#include <QPainter>

#include <memory>

namespace tour {
namespace {

// An editor on the first demo photo, as the editor window holds it.
struct DemoEditor {
    pellucor::EditorEngine editor;
    pellucor::EditingController controller{editor};
    bool ok = false;

    explicit DemoEditor(AppStartup& app) : editor(&app.prompts()) {
        const QString folder = app.folders().programFolder + QStringLiteral("Demo/photos");
        const QStringList photos = QDir(folder).entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name);
        editor.view().ClientSize = QSize(900, 600);
        editor.photoCount = [] { return 1; };
        ok = !photos.isEmpty() && editor.showpic(folder + QLatin1Char('/') + photos.first());
    }
    pellucor::PhotoView& view() { return editor.view(); }
};

// The editor's photo as the view shows it (fitted into the window's height), the window beside it.
QImage besideEditor(pellucor::EditorEngine& editor, QWidget* window) {
    editor.DeselectAll();
    const QImage photo = editor.view().renderOutput();
    const QImage shown = window->grab().toImage();
    const int h = shown.height();
    const QImage scaled = photo.scaledToHeight(h, Qt::SmoothTransformation);
    QImage sheet(scaled.width() + 12 + shown.width(), h, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(44, 49, 60));
    QPainter p(&sheet);
    p.drawImage(0, 0, scaled);
    p.drawImage(scaled.width() + 12, 0, shown);
    return sheet;
}

pellucor::TTextLayer* demoText(DemoEditor& d, int effect) {
    pellucor::TTextLayer* t = d.controller.addTextLayer();
    t->texts_bak = {QStringLiteral("Pellucor"), QStringLiteral("© 2026")};
    t->ttfc.Size = std::max(24, d.editor.shownPhoto().width() / 12);
    t->isCenter = true;
    t->Effect_ID = effect;
    t->Line_Width = std::max(2, t->ttfc.Size / 20);
    t->D3D_Depth = 12;
    t->Shadow = effect == 0 ? 6 : 0;
    t->SetSize();
    t->Draw();
    const QSize photo = d.editor.shownPhoto().size();
    t->Layer->Position = {photo.width() / 2.0f, photo.height() / 2.0f};
    t->AutoCalcSize();
    return t;
}

} // namespace

// The text properties window on each of its effect panels, the image properties window with a
// shadow and a blend mode, and the text style buttons; each window beside the photo it edits.
void addPropertiesStops(TourStops& stops, AppStartup& app) {
    stops.add("properties-text", [&app] {
        const char* names[] = {"plain",    "outline", "glow",  "texture", "multicolour",
                               "gradient", "hollow",  "chalk", "3d",      "burst"};
        for (int effect = 0; effect < 10; ++effect) {
            DemoEditor d(app);
            if (!d.ok) {
                fail("properties-text", "no demo photo");
                return;
            }
            TForm_settext window(d.controller, nullptr);
            demoText(d, effect);
            window.showFor();
            if (effect == 4) window.model().pickColourSet(3);
            if (effect == 5) window.model().pickGradient(5);
            if (effect == 6 || effect == 8) window.model().pickTextColour(5);
            window.fill(); // the window shows what the choices above made of the layer
            settle();
            save(besideEditor(d.editor, &window), QStringLiteral("properties-text-%1").arg(names[effect]));
            // The window alone, as the screen shows it (rounded corners) on a real display.
            if (effect == 0) snap(&window, "properties-text-window");
        }
    });
    stops.add("properties-image", [&app] {
        DemoEditor d(app);
        const QString logo = app.folders().programFolder + QStringLiteral("Example/camera_badge_white.png");
        pellucor::TImageLayer* l = d.ok ? d.controller.addImageLayer(logo) : nullptr;
        if (!l) {
            fail("properties-image", "no demo photo or no " + logo);
            return;
        }
        const QSize photo = d.editor.shownPhoto().size();
        l->Layer->Position = {photo.width() / 2.0f, photo.height() / 2.0f};
        l->AutoCalcSize();
        TForm_setimage window(d.controller, nullptr);
        window.showFor();
        window.model().knobMoved(pellucor::Knob::ShadowDistance, 150);
        window.model().knobMoved(pellucor::Knob::ShadowOpacity, 160);
        window.model().pickShadowColour(0);
        window.model().setBlendMode(3);
        window.fill();
        settle();
        save(besideEditor(d.editor, &window), "properties-image");
        snap(&window, "properties-image-window");
    });
    stops.add("properties-styles", [&app] {
        DemoEditor d(app);
        TextStylePanel panel(d.controller);
        // The 3D style chosen for a text layer: its button shows down.
        if (d.ok) {
            demoText(d, 0);
            d.controller.pressedTextStyleButton = 8;
            panel.refresh();
        }
        panel.setStyleSheet(QStringLiteral("background: #2c313c;"));
        panel.setAttribute(Qt::WA_StyledBackground);
        snap(&panel, "properties-style-buttons");
    });
}

} // namespace tour
