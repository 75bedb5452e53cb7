/*
 * Checks the frame panel from the click on a tile to the pixels of the rendered photo. Each test
 * starts a new application on one plain 800 x 600 photo, with the editor opened on the frame
 * panel. A click goes through the grid to the panel's selection and the design, and the tests
 * compare renders taken before and after it. Taking a frame off, by a second click, an undo or a
 * change of category, must give back exactly the unframed render.
 */
#include "app/AppStartup.h"
#include "app/editor/FramePanelView.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/SidePanelHost.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/FramePanel.h"
#include "layers/TFrameLayer.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QScrollArea>
#include <QTemporaryDir>

#include <memory>

using namespace pellucor;

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    // The counter filters the widget's events for as long as it lives; Qt drops the filter when
    // the counter is destroyed.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

} // namespace

// The frame panel on the real editor, opened from the main window's frame button over the
// program folder's frame library, driven by mouse clicks.
class FramePanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickingATileFramesThePhotoAndClickingAgainTakesItOff();
    void aCategoryButtonShowsItsFramesAndTakesTheChosenFrameOff();

private:
    // The whole output with the design laid in, independent of what the window has painted so far.
    QImage rendered() { return m_app->editor().view().renderOutput(); }
    void clickTile(int index);
    // How many pixels of the photo's outer band (a twentieth of each side) differ between a and b.
    static int borderDifferences(const QImage& a, const QImage& b);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppStartup> m_app;
    // Not deleted by the test: init takes it anew from each application.
    TForm2* m_form = nullptr;
};

void FramePanelTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    const QString path = m_dir->filePath("photo.png");
    QVERIFY(photo.save(path));
    m_app = std::make_unique<AppStartup>();
    m_app->create();
    QVERIFY(m_app->photoList().admit(path));
    m_app->photoList().waitForThumbnails();
    // The selection is set before the editor is opened, once the photo is in the list and its
    // thumbnail is made.
    m_app->photoList().setSelection({0});
    m_app->openEditor(int(TWaterMark::Panel::Frame));
    m_form = m_app->editorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void FramePanelTest::cleanup() {
    // The application goes first, while the folder holding its photo still exists.
    m_app.reset();
    m_dir.reset();
}

void FramePanelTest::clickTile(int index) {
    QWidget* grid = m_form->framePanel()->grid();
    // A point inside the tile, in the grid's own coordinates, so it stays right after the list has
    // scrolled to it.
    const QPoint at = LibraryGrid::tilePosition(index) + QPoint(33, 33);
    m_form->framePanel()->list()->ensureVisible(at.x(), at.y());
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    QTest::qWait(20);
}

int FramePanelTest::borderDifferences(const QImage& a, const QImage& b) {
    // Both images are brought to one 32-bit format so that pixels compare as whole QRgb values.
    // The loops run over the first image's size, so the second must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    const int bandX = x.width() / 20, bandY = x.height() / 20;
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const bool band =
                col < bandX || col >= x.width() - bandX || row < bandY || row >= x.height() - bandY;
            if (band && p[col] != q[col]) ++n;
        }
    }
    return n;
}

void FramePanelTest::clickingATileFramesThePhotoAndClickingAgainTakesItOff() {
    // Opened from the frame button: the panel shows the first category, read on the way.
    QCOMPARE(m_form->sidePanels()->shownPanel(), SidePanel::Frame);
    QVERIFY(m_form->framePanel()->isVisible());
    FramePanel& panel = *m_form->frames();
    QVERIFY(panel.count() > 0);
    // The button of the category on show is disabled and the others stay enabled; the second test
    // checks the same after a switch.
    QVERIFY(!m_form->framePanel()->categoryButton(0)->isEnabled());
    QVERIFY(m_form->framePanel()->categoryButton(1)->isEnabled());

    const QImage plain = rendered();
    clickTile(0);
    QVERIFY(m_app->editor().design().hasFrame());
    const QString framePath = m_app->editor().design().frame->FileName();
    QVERIFY2(QFileInfo::exists(framePath), qPrintable(framePath));
    const QImage framed = rendered();
    QCOMPARE(framed.size(), plain.size());
    // The band's area is the whole less the inner 18/20 of each side. At 800 x 600 that is 480000
    // - 720 x 540 = 91200 pixels, so more than 45600 must differ.
    const int bandPixels =
        plain.width() * plain.height() - (plain.width() * 18 / 20) * (plain.height() * 18 / 20);
    QVERIFY2(borderDifferences(framed, plain) > bandPixels / 2, "the frame covers the photo's edges");
    QCOMPARE(panel.selected(), 0);

    clickTile(0);
    QCOMPARE(panel.selected(), -1);
    QVERIFY(!m_app->editor().design().hasFrame());
    QCOMPARE(rendered(), plain);

    // One undo puts the frame back (the state before the last press).
    QTest::keyClick(m_form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rendered(), framed);
}

void FramePanelTest::aCategoryButtonShowsItsFramesAndTakesTheChosenFrameOff() {
    FramePanelView* view = m_form->framePanel();
    FramePanel& panel = *m_form->frames();
    const QImage plain = rendered();
    {
        // The inner block ends this counter before the undo, which gets a new one starting at
        // zero. Paint events may come after the click has returned, hence the retrying check.
        PaintCounter highlighted(view->grid());
        clickTile(1);
        QTRY_VERIFY(highlighted.count > 0);
    }
    QVERIFY(rendered() != plain);
    // Undo takes the frame off; the list paints its tile plain again.
    PaintCounter paints(view->grid());
    QTest::keyClick(m_form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rendered(), plain);
    QCOMPARE(panel.selected(), -1);
    QTRY_VERIFY(paints.count > 0);
    clickTile(1);
    QVERIFY(rendered() != plain);
    // The switch is made with a frame still on the photo, so the checks below cover both the new
    // list and the removal of the frame.
    QTest::mouseClick(view->categoryButton(2), Qt::LeftButton);
    QCOMPARE(panel.category(), 2);
    QVERIFY(!view->categoryButton(2)->isEnabled());
    QVERIFY(view->categoryButton(0)->isEnabled());
    QVERIFY(panel.count() > 0);
    QVERIFY(!m_app->editor().design().hasFrame());
    QCOMPARE(rendered(), plain);
    // The list follows the category: as high as its rows, at least as high as it shows.
    QCOMPARE(view->grid()->height(), panel.listHeight(view->list()->viewport()->height()));
    // No wait comes before these checks: the new category is read and the progress bar hidden
    // again by the time the click returns.
    QVERIFY(!m_form->progressBar()->isVisible());
    QCOMPARE(m_form->progressBar()->maximum(), 100);

    // The last tile may lie below the visible part of the list, so this click also relies on the
    // scrolling in clickTile. The file's path shows that the frame comes from the new category.
    clickTile(panel.count() - 1);
    QVERIFY(m_app->editor().design().hasFrame());
    QVERIFY(m_app->editor().design().frame->FileName().contains(QStringLiteral("/Pattern/Color/")));
}

PELLUCOR_APP_TEST_MAIN(FramePanelTest)
#include "frame_panel_qtest.moc"
