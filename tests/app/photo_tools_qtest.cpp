/*
 * Drives the rotate and crop windows with synthetic mouse and key events and checks what reaches
 * the engine, the saved files and the batch output. Each test builds an Editor, which writes
 * two-coloured PNGs to a temporary folder, admits them to a photo list and shows the first; the
 * tool window then works on that editor's engine and host. A window opened with openTool and show
 * leaves the test free to go on clicking, while showFor returns when the window closes, so its
 * clicks are queued beforehand. The red and blue halves tell how a photo was turned, flipped or
 * cut.
 */
#include "app/adjustments/CropView.h"
#include "app/adjustments/TForm_Rotate.h"
#include "app/adjustments/TForm_crop.h"
#include "app/widgets/KnobSlider.h"
#include "batch/BatchRun.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include "AppTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace pellucor;

namespace {

constexpr QRgb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// Left half red, right half blue.
QImage halves(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(kRed);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            img.setPixel(x, y, kBlue);
    return img;
}

void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // A move carries NoButton as its cause and the held buttons as its state, which is how Qt
    // reports a drag. sendEvent delivers it before returning, so the handlers have run when the
    // next step is sent.
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left-button drag in steps, as a hand makes it.
void drag(QWidget* w, QPointF from, QPointF to, int steps = 8) {
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Counting from 1 to steps puts the last move exactly on the target, so the release that
    // follows adds no movement of its own.
    for (int i = 1; i <= steps; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A click on a check box's indicator.
void tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

void click(QPushButton* b) {
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A save dialog that answers one path.
struct SaveDialog : EditorObserver {
    explicit SaveDialog(QString path) : path(std::move(path)) {}
    std::optional<QString> askSavePath(const QString&) override { return path; }
    QString path;
};

// An editor on a list of PNG photos, the first one shown, and a batch over the list.
struct Editor : UndoStepKeeper {
    void saveStep() override { ++snapshots; }
    test::TempDir dir;
    test::ScriptedPrompts prompts;
    // Takes the address of prompts, so prompts has to be declared above it and is destroyed after
    // it.
    EditorEngine engine{&prompts};
    PhotoList photos;
    int snapshots = 0;
    int undoEnabled = 0;
    // The tools call back through this; the rotate tests expect one call after an apply and none
    // after a cancel.
    ToolHost host{[this] { ++undoEnabled; }};
    ObserverRegistration keeping;

    explicit Editor(const std::vector<QSize>& sizes) {
        engine.photoCount = [this] { return photos.count(); };
        keeping = engine.addUndoKeeper(*this);
        QDir().mkpath(dir.filePath("photos"));
        for (size_t i = 0; i < sizes.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("photos/p%1.png").arg(i));
            encode(halves(sizes[i].width(), sizes[i].height()), false, {}, path);
            photos.admit(path);
        }
        engine.showpic(photos.at(0).path);
    }
    // The wait runs before any member is destroyed, so thumbnail work still finds the photo list
    // and the folder with the files.
    ~Editor() { photos.waitForThumbnails(); }
    QStringList runBatch() {
        BatchRun run(engine, photos, prompts);
        BatchInputs inputs;
        inputs.outputFolder = dir.filePath("out");
        // The folder is listed straight after run returns, so the files must be written by then;
        // sorting by name gives the tests a fixed order for out[0] and out[1].
        run.run(inputs, {});
        QStringList out;
        for (const QString& n : QDir(inputs.outputFolder).entryList(QDir::Files, QDir::Name))
            out << inputs.outputFolder + "/" + n;
        return out;
    }
};

} // namespace

class PhotoToolsTest : public QObject {
    Q_OBJECT
private slots:
    void rotateKnobThenApplyTurnsTheRenderedPhoto() {
        Editor ed({{200, 100}});
        TForm_Rotate w(ed.engine, ed.host);
        w.openTool();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(w.button("black"));
        KnobSlider* knob = w.knob();
        // Drag the knob's middle 4 pixels right of the middle of its track: 16°.
        const QPointF grab = knob->knobRect().center();
        // Brings the knob's left edge to 112 from wherever it stands, because the whole drag is
        // shifted by 112 minus the present left().
        drag(knob, grab, grab + QPointF(112 - knob->left(), 0));
        QCOMPARE(w.angleField()->text(), QStringLiteral("16"));
        QCOMPARE(w.shownPreview().size(), rotatedSize(QSize(200, 100), 16));
        click(w.button("apply"));
        QVERIFY(!w.isVisible());
        QCOMPARE(ed.undoEnabled, 1);
        const QImage shown = ed.engine.shownPhoto();
        // At 16° the 200 × 100 photo needs a canvas of about 220 × 151: 200·cos + 100·sin wide and
        // 200·sin + 100·cos high. The turned photo leaves the corners of it uncovered.
        QCOMPARE(shown.size(), rotatedSize(QSize(200, 100), 16));
        QCOMPARE(shown.pixel(0, 0), 0xFF000000u); // the corner takes the background
        // The border between red and blue runs through the centre, tilted by 16°, so a point 20
        // pixels to the left on the middle row lies about 19 pixels inside the red.
        QCOMPARE(shown.pixel(shown.width() / 2 - 20, shown.height() / 2), kRed);
    }

    void rotateCancelPutsTheAngleBackButNotTheColour() {
        Editor ed({{200, 100}});
        ed.engine.rotation.angle = 90;
        ed.engine.showpic();
        TForm_Rotate w(ed.engine, ed.host);
        // Has to be queued before showFor, which does not return until the window closes; the last
        // click in here is what closes it.
        QTimer::singleShot(0, &w, [&] {
            QTest::keyClick(&w, Qt::Key_Left); // +0.1°
            QCOMPARE(ed.engine.rotation.angle, 90.1);
            click(w.button("flipH"));
            click(w.button("black"));
            click(w.button("cancel"));
        });
        QCOMPARE(w.showFor(), int(QDialog::Rejected));
        QCOMPARE(ed.snapshots, 2); // one when it opens, one when it closes
        QCOMPARE(ed.engine.rotation.angle, 90.0);
        QVERIFY(!ed.engine.rotation.flipHorizontal);
        QCOMPARE(ed.engine.rotation.background, 0xFF000000u);
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(100, 200));
        QCOMPARE(ed.undoEnabled, 0);
    }

    void rotateSaveThisPhotoWritesOneTurnedPhotoAndStaysOpen() {
        Editor ed({{200, 100}});
        const QString target = ed.dir.filePath("one.png");
        SaveDialog dialog(target);
        // Declared after dialog, so it is destroyed first and the observer is still alive while it
        // is registered.
        const ObserverRegistration asked = ed.engine.addObserver(dialog);
        TForm_Rotate w(ed.engine, ed.host);
        w.openTool();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(w.button("plus90"));
        click(w.button("flipH"));
        click(w.button("save"));
        QVERIFY(w.isVisible());
        const QImage saved = decode(target).image;
        QCOMPARE(saved.size(), QSize(100, 200));
        // Flipped first (red on the right), then a quarter turn counter-clockwise: red on top.
        QCOMPARE(saved.pixel(50, 10) | 0xFF000000u, kRed);
        QCOMPARE(saved.pixel(50, 190) | 0xFF000000u, kBlue);
        QVERIFY(ed.prompts.messages.isEmpty());
        click(w.button("cancel"));
        // Saving wrote the turned photo to the file alone: after the cancel the engine still gives
        // the unturned 200 × 100.
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(200, 100));
    }

    void cropWithALockedRatioThenApplyCutsEveryBatchPhoto() {
        Editor ed({{200, 100}, {400, 200}});
        ed.engine.rotation.angle = 90; // the crop works on the turned photo: 100 × 200
        ed.engine.showpic();
        TForm_crop w(ed.engine, ed.host);
        w.openTool();
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.tool().box().rect(), QRect(0, 0, 100, 200));
        QCOMPARE(w.widthField()->text(), QStringLiteral("100"));
        tick(w.commonRatio());
        QVERIFY(w.ratioList()->isEnabled());
        QVERIFY(!w.sizeList()->isEnabled());
        w.ratioList()->setFocus();
        QTest::keyClick(w.ratioList(), Qt::Key_Down); // "Square"
        QCOMPARE(w.tool().box().rect(), QRect(0, 0, 100, 100));
        // Sizing by a corner keeps the square.
        CropView* view = w.view();
        const QPointF corner = view->toView(w.tool().box().gripCentre(CropGrip::BottomRight));
        // The offsets are photo pixels times zoom, so they hold at any zoom. Pulling in by 40 and
        // up by 10 would give 60 × 90 freely; the locked ratio makes the height follow the width
        // to 60.
        drag(view, corner, corner + QPointF(-40 * view->zoom(), -10 * view->zoom()));
        QCOMPARE(w.tool().box().rect(), QRect(0, 0, 60, 60));
        QCOMPARE(w.widthField()->text(), QStringLiteral("60"));
        // Moved into the lower half, which was the photo's left (red) half before the turn.
        const QPointF middle = view->boxInView().center();
        drag(view, middle, middle + QPointF(20 * view->zoom(), 130 * view->zoom()));
        QCOMPARE(w.tool().box().rect(), QRect(20, 130, 60, 60));
        click(w.button("apply"));
        QVERIFY(!w.isVisible());
        // The crop is kept as fractions of the turned photo: left is 20 / 100 and bottom is (130 +
        // 60) / 200.
        QCOMPARE(ed.engine.crop.left, 0.2);
        QCOMPARE(ed.engine.crop.bottom, 0.95);
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(60, 60));

        const QStringList out = ed.runBatch();
        QCOMPARE(out.size(), 2);
        const QImage a = decode(out[0]).image, b = decode(out[1]).image;
        QCOMPARE(a.size(), QSize(60, 60));
        // The same fractions on the second photo, 200 × 400 after the turn, run from 40 to 160
        // across and from 260 to 380 down, hence 120 × 120.
        QCOMPARE(b.size(), QSize(120, 120));
        // The batch writes its default lossy format: red within a few levels.
        for (QRgb c : {a.pixel(30, 30), b.pixel(5, 5), b.pixel(115, 115)})
            QVERIFY2(qRed(c) > 240 && qBlue(c) < 16, qPrintable(QString::number(c, 16)));
    }

    void cropCommonSizeTypedSizesResetAndClose() {
        Editor ed({{4000, 3000}});
        TForm_crop w(ed.engine, ed.host);
        QTimer::singleShot(0, &w, [&] {
            tick(w.commonSize());
            w.sizeList()->setFocus();
            QTest::keyClick(w.sizeList(), Qt::Key_Down);
            QTest::keyClick(w.sizeList(), Qt::Key_Up); // "Facebook Avatar 300*300"
            QCOMPARE(w.tool().box().rect(), QRect(0, 0, 300, 300));
            QVERIFY(w.fixSize()->isChecked());
            QVERIFY(!w.fixSize()->isEnabled());
            click(w.button("right"));
            click(w.button("down"));
            QCOMPARE(w.tool().box().rect().topLeft(), QPoint(1, 1));
            // A typed width counts on Enter; letters do not go in.
            w.widthField()->setFocus();
            w.widthField()->selectAll();
            // The field drops the x, the minus sign and the a as they are typed, which leaves 640.
            // The height of the box stays 300, as the size checked after the apply shows.
            QTest::keyClicks(w.widthField(), "x-64a0");
            QCOMPARE(w.widthField()->text(), QStringLiteral("640"));
            QTest::keyClick(w.widthField(), Qt::Key_Return);
            QCOMPARE(w.tool().box().rect().width(), 640);
            click(w.button("apply"));
        });
        QCOMPARE(w.showFor(), int(QDialog::Accepted));
        QCOMPARE(ed.snapshots, 2);
        QVERIFY(ed.engine.crop.fixCroppingSize);
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(640, 300)); // brought to the fixed size
        // Reset clears the crop, and closing shows it in the editor.
        QTimer::singleShot(0, &w, [&] {
            click(w.button("reset"));
            QCOMPARE(w.tool().box().rect(), QRect(0, 0, 4000, 3000));
            click(w.button("close"));
        });
        QCOMPARE(w.showFor(), int(QDialog::Rejected));
        // The reset survives the close: unlike the rotate window's cancel, leaving this way does
        // not put back the 640 × 300 crop the window was opened with.
        QVERIFY(ed.engine.crop.isNeutral());
        QVERIFY(!ed.engine.crop.fixCroppingSize);
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(4000, 3000));
    }

    void cropSaveThisPhotoCutsTheBoxAndKeepsTheCrop() {
        Editor ed({{200, 100}});
        const QString target = ed.dir.filePath("cut.png");
        SaveDialog dialog(target);
        const ObserverRegistration asked = ed.engine.addObserver(dialog);
        TForm_crop w(ed.engine, ed.host);
        w.openTool();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.heightField()->setFocus();
        w.heightField()->selectAll();
        QTest::keyClicks(w.heightField(), "40");
        w.widthField()->setFocus(); // leaving the field counts too
        QCOMPARE(w.tool().box().rect(), QRect(0, 0, 200, 40));
        // Three clicks move the box down and leave its size alone, so the saved photo is still 200
        // × 40.
        for (int i = 0; i < 3; ++i)
            click(w.button("down"));
        click(w.button("save"));
        QVERIFY(w.isVisible());
        QCOMPARE(decode(target).image.size(), QSize(200, 40));
        QVERIFY(ed.engine.crop.isNeutral());
        QCOMPARE(ed.engine.unresizedPhoto().size(), QSize(200, 100));
    }
};

PELLUCOR_APP_TEST_MAIN(PhotoToolsTest)
#include "photo_tools_qtest.moc"
