#include "adjustments/EffectCatalogue.h"
#include "app/AppStartup.h"
#include "app/editor/BrushToolbar.h"
#include "app/editor/EditorPhotoView.h"
#include "app/editor/EffectPanelView.h"
#include "app/editor/PhotoStripView.h"
#include "app/editor/TForm2.h"
#include "app/editor/TForm_settext.h"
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
#include "shell/PhotoList.h"

#include "AppTestMain.h"
#include "FileDialogAnswer.h"
#include "MessageBoxAnswer.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace pellucor;

namespace {

QString writePhoto(const QString& dir, const QString& name, QSize size, QColor c) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    // A gradient band, so an effect visibly changes the photo.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 3; ++x)
            img.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    const QString path = dir + QLatin1Char('/') + name;
    img.save(path);
    return path;
}

} // namespace

class EditorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragMovesALayerAndItsFractionsFollow();
    void cornerDragKeepsTheAspect();
    void wheelZoomStopsAtItsLimits();
    void keysReachTheLayerWhileAFieldHasTheFocus();
    void layerMenuSwallowsTheClickThatClosesIt();
    void clickingATemplateTileAppliesIt();
    void stripFollowsAPhotoRemovedInTheMainWindow();
    void leavingGivesTheMainWindowTheEditorsPlace();
    void saveThisPhotoWritesTheChosenFormat();
    void anEffectIsMadeWhileTheWindowStaysLive();
    void theBrushToolbarIsDraggedWithinThePhotoView();
    void aPhotoThatCannotBeDecodedSaysWhyAndKeepsTheShownPhotosName();
    void theBlackAndWhitePreviewShowsTheSamplePhoto();
    void aWindowGoneBeforeItsControllerIsToldNothing();

private:
    TImageLayer* addLogo();
    QPoint clientOf(QPointF photo) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppStartup> m_app;
    TForm2* m_form = nullptr;
    QStringList m_photos;
};

void EditorWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_photos = {writePhoto(m_dir->path(), "a.png", {800, 600}, QColor(40, 120, 200)),
                writePhoto(m_dir->path(), "b.png", {640, 480}, QColor(200, 80, 40)),
                writePhoto(m_dir->path(), "c.png", {600, 800}, QColor(60, 160, 60))};
    m_app = std::make_unique<AppStartup>();
    m_app->create();
    for (const QString& p : m_photos)
        QVERIFY(m_app->photoList().admit(p));
    m_app->photoList().waitForThumbnails();
    m_app->photoList().setSelection({0});
    m_app->openEditor(int(TWaterMark::Panel::Image));
    m_form = m_app->editorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QVERIFY(!m_app->mainWindow()->isVisible());
}

void EditorWindowTest::cleanup() {
    m_app.reset();
    m_dir.reset();
}

TImageLayer* EditorWindowTest::addLogo() {
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(qRgba(255, 255, 255, 255));
    const QString path = m_dir->filePath("logo.png");
    logo.save(path);
    TImageLayer* layer = m_app->editing().addImageLayer(path);
    if (!layer) return nullptr;
    // New layers land at random; the tests want it in the middle of the photo.
    const QSize photo = m_app->editor().shownPhoto().size();
    layer->Layer->Position = {float(photo.width() / 2), float(photo.height() / 2)};
    layer->AutoCalcSize();
    layer->Layer->Changed();
    QTest::qWait(20);
    return layer;
}

QPoint EditorWindowTest::clientOf(QPointF photo) const {
    return m_app->editor().view().photoToClient(photo).toPoint();
}

void EditorWindowTest::dragMovesALayerAndItsFractionsFollow() {
    TImageLayer* layer = addLogo();
    QVERIFY(layer);
    const QPointF before(layer->Layer->Position.X, layer->Layer->Position.Y);
    const double scale = m_app->editor().view().Scale;
    const QPoint from = clientOf(before);
    EditorPhotoView* view = m_form->photoView();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 4; ++k)
        QTest::mouseMove(view, from + QPoint(10 * k, 5 * k));
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(40, 20));
    const QPointF after(layer->Layer->Position.X, layer->Layer->Position.Y);
    QVERIFY(std::abs(after.x() - before.x() - 40 / scale) <= 1.5 / scale);
    QVERIFY(std::abs(after.y() - before.y() - 20 / scale) <= 1.5 / scale);
    // The fractions place it on every other photo: the centre over the photo's size.
    const QSize photo = m_app->editor().shownPhoto().size();
    QVERIFY(std::abs(layer->auto_x - after.x() / photo.width()) < 0.01);
    QVERIFY(std::abs(layer->auto_y - after.y() / photo.height()) < 0.01);
    // The window shows it: the logo covers its new right edge and has left its old left edge.
    m_form->photoView()->repaint();
    const QImage frame = m_form->photoView()->lastFrame();
    auto shown = [&](QPointF photoPoint) {
        return QColor(frame.pixel(clientOf(photoPoint) * frame.devicePixelRatio()));
    };
    auto photoAt = [&](QPointF photoPoint) {
        return QColor(m_app->editor().shownPhoto().pixel(photoPoint.toPoint()));
    };
    const QPointF covered = after + QPointF(25, 0), uncovered = before - QPointF(25, 0);
    QVERIFY(shown(covered).red() > photoAt(covered).red() + 60);
    QCOMPARE(shown(uncovered), photoAt(uncovered));
}

void EditorWindowTest::cornerDragKeepsTheAspect() {
    TImageLayer* layer = addLogo();
    QVERIFY(layer);
    const QSize before(layer->LayerW, layer->LayerH);
    const QPointF centre(layer->Layer->Position.X, layer->Layer->Position.Y);
    const double scale = m_app->editor().view().Scale;
    // On the bottom-right corner's handle, a few pixels inside the corner.
    const QPoint corner =
        clientOf(centre + QPointF(before.width() / 2.0, before.height() / 2.0)) - QPoint(5, 5);
    const LayerCursor cursor = m_app->editor().view().cursorAt(corner.x(), corner.y());
    QVERIFY2(cursor == LayerCursor::SizeFDiag || cursor == LayerCursor::SizeBDiag,
             qPrintable(QStringLiteral("cursor %1 at the corner").arg(int(cursor))));
    EditorPhotoView* view = m_form->photoView();
    QTest::mouseMove(view, corner); // the pointer comes over the handle first, as a hand does
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    for (int k = 1; k <= 6; ++k)
        QTest::mouseMove(view, corner + QPoint(10 * k, 2 * k));
    QTest::mouseRelease(view, Qt::LeftButton, {}, corner + QPoint(60, 12));
    const QSize after(layer->LayerW, layer->LayerH);
    QVERIFY2(after.width() > before.width() + 20 / scale, "the corner drag did not resize");
    const double aspectBefore = double(before.width()) / before.height();
    const double aspectAfter = double(after.width()) / after.height();
    QVERIFY2(std::abs(aspectAfter - aspectBefore) < 0.05, qPrintable(QString::number(aspectAfter)));
}

void EditorWindowTest::wheelZoomStopsAtItsLimits() {
    EditorPhotoView* view = m_form->photoView();
    const QPoint middle = view->rect().center();
    auto wheel = [&](int delta, int times) {
        for (int i = 0; i < times; ++i) {
            QWheelEvent e(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        }
    };
    wheel(120, 80);
    QCOMPARE(m_app->editor().view().Scale, 3.0);
    QCOMPARE(m_form->zoomLabel()->text(), QStringLiteral("300 %"));
    wheel(-120, 100);
    QCOMPARE(m_app->editor().view().Scale, 0.1);
    QCOMPARE(m_form->zoomLabel()->text(), QStringLiteral("10 %"));
    // Half notches of a touchpad add up to one.
    const double s = m_app->editor().view().Scale;
    wheel(60, 2);
    QVERIFY(std::abs(m_app->editor().view().Scale - (s + 0.05)) < 1e-9);
    // The zoom-in button goes past 300 %.
    m_app->editor().view().Scale = 3.0;
    m_app->editing().zoomIn();
    QCOMPARE(m_form->zoomLabel()->text(), QStringLiteral("325 %"));
}

void EditorWindowTest::keysReachTheLayerWhileAFieldHasTheFocus() {
    TImageLayer* layer = addLogo();
    QVERIFY(layer && layer->is_Select);
    // A field inside the editor has the focus, as a panel's text box would.
    auto* field = new QLineEdit(m_form->sidePanels()->contentArea(SidePanel::Image));
    field->show();
    m_form->activateWindow();
    field->setFocus();
    QTest::qWait(10);
    const float x = layer->Layer->Position.X, y = layer->Layer->Position.Y;
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(layer->Layer->Position.X, x + 1);
    QCOMPARE(layer->Layer->Position.Y, y + 2);
    QVERIFY(field->text().isEmpty());
    // Ctrl+Z undoes the last nudge even though a line edit would take it for itself.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_app->editor().design().layers.size(), size_t(1));
    // Delete removes the image layer (through the image properties window's command); the
    // restore left no current layer, so the layer is clicked first.
    TLayer* restored = m_app->editor().design().layers.front().get();
    QTest::mouseClick(m_form->photoView(), Qt::LeftButton, {},
                      clientOf(QPointF(restored->Layer->Position.X, restored->Layer->Position.Y)));
    QVERIFY(m_app->editing().currentLayer());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Delete);
    QVERIFY(m_app->editor().design().layers.empty());
}

void EditorWindowTest::layerMenuSwallowsTheClickThatClosesIt() {
    TImageLayer* layer = addLogo();
    QVERIFY(layer);
    EditorPhotoView* view = m_form->photoView();
    const QPoint on = clientOf(QPointF(layer->Layer->Position.X, layer->Layer->Position.Y));
    QTest::mousePress(view, Qt::RightButton, {}, on);
    QVERIFY(m_form->layerMenu()->isVisible());
    QVERIFY(m_app->editing().layerMenuPending());
    // The click that closes the menu, far from the layer: it would otherwise deselect it.
    const QPoint away(3, 3);
    QTest::mousePress(view, Qt::LeftButton, {}, away);
    QTest::mouseRelease(view, Qt::LeftButton, {}, away);
    QVERIFY(!m_app->editing().layerMenuPending());
    QVERIFY(layer->is_Select);
    QCOMPARE(m_app->editing().currentLayer(), static_cast<TLayer*>(layer));
    m_form->layerMenu()->hide();
    // The menu's Clone lays a copy exactly over the layer and makes it current.
    QTest::mousePress(view, Qt::RightButton, {}, on);
    QVERIFY(m_form->layerMenu()->isVisible());
    m_form->layerMenu()->actions().at(1)->trigger();
    QCOMPARE(m_app->editor().design().layers.size(), size_t(2));
    QVERIFY(!m_app->editing().layerMenuPending());
    TLayer* copy = m_app->editing().currentLayer();
    QVERIFY(copy && copy != layer);
    QCOMPARE(copy->Layer->Position.X, layer->Layer->Position.X);
    m_form->layerMenu()->hide();
}

void EditorWindowTest::clickingATemplateTileAppliesIt() {
    TemplateLibrary& library = m_app->templates();
    QDir().mkpath(library.folder());
    Design design;
    design.effectId = 0; // "Inverting"
    saveTemplate(design, library.folder() + QStringLiteral("inverted.tem"));
    m_form->FindTemplate();
    QCOMPARE(m_form->templateCaption()->text(), QStringLiteral("Template(1):"));
    const QImage before = m_app->editor().shownPhoto();
    acceptMessageBoxes(m_form); // "Please note: ..." before the design is replaced
    TemplateStripView* strip = m_form->templateStrip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tileRect(0).center());
    QCOMPARE(m_app->editor().design().effectId, 0);
    QCOMPARE(library.selected(), 0);
    const QImage after = m_app->editor().shownPhoto();
    const QRgb a = before.pixel(700, 300), b = after.pixel(700, 300);
    QCOMPARE(qRed(b), 255 - qRed(a));
    QCOMPARE(qBlue(b), 255 - qBlue(a));
}

void EditorWindowTest::stripFollowsAPhotoRemovedInTheMainWindow() {
    PhotoStripView* strip = m_form->photoStrip();
    // Show the third photo from the strip.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->thumbnailRect(2).center());
    QCOMPARE(m_app->editor().loadedPath(), m_photos[2]);
    QCOMPARE(m_app->editing().selectedThumbnail(), 2);
    // The main window removes the first photo: the strip's tags move down with the list.
    m_app->photoList().setSelection({0});
    m_app->photoList().removeSelected();
    QCOMPARE(m_app->editing().selectedThumbnail(), 1);
    QCOMPARE(m_app->editor().currentPhotoIndex, 1);
    QCOMPARE(strip->thumbnailAt(strip->thumbnailRect(1).center()), 1);
    QCOMPARE(strip->thumbnailAt(strip->thumbnailRect(2).center()), -1);
}

void EditorWindowTest::leavingGivesTheMainWindowTheEditorsPlace() {
    QTest::mouseClick(m_form->navigationButton(0), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_app->mainWindow()->isVisible());
    QVERIFY(!m_app->editing().panelsVisible());
    // Opening again on another panel from the main window's navigation.
    m_app->openEditor(int(TWaterMark::Panel::Resize));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_app->editing().panel(), SidePanel::Resize);
    QCOMPARE(m_form->sidePanels()->currentIndex(), int(SidePanel::Resize));
}

void EditorWindowTest::saveThisPhotoWritesTheChosenFormat() {
    TImageLayer* layer = addLogo();
    QVERIFY(layer);
    const QString target = m_dir->filePath("saved.bmp");
    answerDialog(target);
    EditorEngine& editor = m_app->editor();
    QVERIFY(editor.SavePicRead(editor.loadedPath(), m_dir->filePath("unused.png"), false, true));
    // A BMP by its name: the header's magic and the photo's size, the logo laid in.
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));
    file.close();
    const QImage saved(target);
    QCOMPARE(saved.size(), editor.shownPhoto().size());
    const QPoint centre(int(layer->Layer->Position.X), int(layer->Layer->Position.Y));
    QVERIFY(qRed(saved.pixel(centre)) > qRed(editor.shownPhoto().pixel(centre)) + 60);
}

void EditorWindowTest::anEffectIsMadeWhileTheWindowStaysLive() {
    m_app->editing().showPanel(SidePanel::Effect, true);
    QTRY_VERIFY(m_form->effectPanel()->isVisible());
    EffectPanel& effects = m_form->effects();
    const QImage plain = m_app->editor().shownPhoto().convertToFormat(QImage::Format_RGB32);
    TQorButton_trun* stylize = m_form->effectPanel()->button(29);
    QTest::mouseClick(stylize, Qt::LeftButton);
    QVERIFY(effects.busy()); // made on a worker: the click has returned before the photo changed
    QVERIFY(m_form->progressBar()->parentWidget()->isVisible());
    // A second click does not start it again (nor take it off), and keys do not reach the design.
    QTest::mouseClick(stylize, Qt::LeftButton);
    QTest::keyClick(m_form->photoView(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!effects.busy());
    QCOMPARE(m_app->editor().design().effectId, 29);
    QVERIFY(stylize->Down());
    QVERIFY(!m_form->progressBar()->parentWidget()->isVisible());
    QImage expected = plain.convertToFormat(QImage::Format_RGB888);
    Effect_Work(29, expected, true, 0);
    QCOMPARE(m_app->editor().shownPhoto().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
    // Pressing the pressed effect again gives the photo's own pixels back.
    QTest::mouseClick(stylize, Qt::LeftButton);
    QTRY_VERIFY(!effects.busy());
    QCOMPARE(m_app->editor().design().effectId, -1);
    QVERIFY(!stylize->Down());
    QCOMPARE(m_app->editor().shownPhoto().convertToFormat(QImage::Format_RGB32), plain);
}

void EditorWindowTest::theBrushToolbarIsDraggedWithinThePhotoView() {
    m_app->editing().showPanel(SidePanel::Effect, true);
    BrushToolbar* bar = m_form->brushToolbar();
    QTRY_VERIFY(bar->isVisible());
    const QPoint start = bar->pos();
    const QPoint handle(20, 8);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(bar, handle + QPoint(30, 25));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handle + QPoint(30, 25));
    QCOMPARE(bar->pos(), start + QPoint(30, 25));
    // Far past the corner: it stops with its edges on the view's.
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(bar, handle + QPoint(5000, 5000));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handle + QPoint(5000, 5000));
    const QSize view = bar->parentWidget()->size();
    QCOMPARE(bar->pos(), QPoint(view.width() - 50, view.height() - 181));
    // A press below the handle (beside the buttons) drags nothing.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(49, 100));
    QTest::mouseMove(bar, QPoint(-300, -300));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-300, -300));
    QCOMPARE(bar->pos(), QPoint(view.width() - 50, view.height() - 181));
}

void EditorWindowTest::aPhotoThatCannotBeDecodedSaysWhyAndKeepsTheShownPhotosName() {
    // A photo that was fine when added and is broken on disk by the time it is clicked.
    const QString broken = writePhoto(m_dir->path(), "d.png", {300, 200}, Qt::gray);
    QVERIFY(m_app->photoList().admit(broken));
    m_app->photoList().waitForThumbnails();
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x89PNG\r\n\x1a\n and then nothing of a picture");
    file.close();
    const QImage before = m_app->editor().shownPhoto();
    QStringList texts;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->accept();
        }
    });
    answer.start(20);
    PhotoStripView* strip = m_form->photoStrip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->thumbnailRect(3).center());
    QTRY_COMPARE(texts.size(), 1);
    const QString cannot = "The image can not be recognized, please add another image.\n\n";
    QVERIFY2(texts[0].startsWith(cannot) && texts[0].size() > cannot.size(), qPrintable(texts[0]));
    // The first photo is still shown, under its own name and as the current photo.
    QCOMPARE(m_app->editor().shownPhoto(), before);
    QCOMPARE(m_app->editor().loadedPath(), m_photos[0]);
    QCOMPARE(m_form->findChild<QLabel*>("pathLabel")->text(), m_photos[0]);
    QCOMPARE(m_app->editor().currentPhotoIndex, 0);
    QCOMPARE(m_app->editing().selectedThumbnail(), 0);
}

void EditorWindowTest::theBlackAndWhitePreviewShowsTheSamplePhoto() {
    // A tall photo of two dark greys, shown from the strip; then the effect panel is opened.
    QImage tall(600, 800, QImage::Format_RGB32);
    tall.fill(QColor(100, 100, 100));
    for (int y = 400; y < 800; ++y)
        for (int x = 0; x < 600; ++x)
            tall.setPixel(x, y, qRgb(60, 60, 60));
    const QString path = m_dir->filePath("tall.png");
    QVERIFY(tall.save(path));
    QVERIFY(m_app->photoList().admit(path));
    m_app->photoList().waitForThumbnails();
    PhotoStripView* strip = m_form->photoStrip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->thumbnailRect(3).center());
    QCOMPARE(m_app->editor().loadedPath(), path);
    QTest::mouseClick(m_form->navigationButton(int(TWaterMark::Panel::Effect)), Qt::LeftButton, {},
                      QPoint(10, 10));
    QTRY_VERIFY(m_form->effectPanel()->isVisible());
    // B/W splits the photo's own greys: the lighter half white, the darker black, not all black.
    const QImage bw = m_form->effectPanel()->button(3)->Picture();
    QCOMPARE(QColor(bw.pixel(37, 10)), QColor(Qt::white));
    QCOMPARE(QColor(bw.pixel(37, 45)), QColor(Qt::black));
}

void EditorWindowTest::aWindowGoneBeforeItsControllerIsToldNothing() {
    // A second editor window over the same controller, library and list, gone again: what it
    // followed goes on without it, and the window still open follows as before.
    auto* gone = new TForm2(m_app->editing(), m_app->templates(), m_app->photoList());
    delete gone;
    TImageLayer* logo = addLogo();
    QVERIFY(logo);
    m_app->editing().undoStep(); // a restore: it told the windows' resize and rename panels
    m_app->editing().undoStep();
    QVERIFY(m_app->editing().addTextLayer());
    QVERIFY(m_form->textProperties()->isVisible());
}

PELLUCOR_APP_TEST_MAIN(EditorWindowTest)
#include "editor_window_qtest.moc"
