/*
 * Drives the local brush window with synthetic mouse events, key presses and button clicks, then
 * compares the outcome with a separately driven LocalBrush, with the window's own composite or
 * with bytes on disk. The tests build a Fixture, adjust the brush settings, construct the window,
 * open a tool and act on the view. The settings are one shared object reached through
 * TForm_Effect::settings(), so they outlive a window and must be put back between tests. Effects
 * may still be in preparation after a tool opens, hence the waits on effectPending().
 */
#include "app/adjustments/BrushView.h"
#include "app/adjustments/TForm_Effect.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include "AppTestMain.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace pellucor;

namespace {

// A striped photo, so the grey and the colour differ everywhere.
QImage stripes(int w, int h) {
    // Integer division picks the stripe: x = 110 gives 11, odd, so red (230, 40, 20); x = 100
    // gives 10, even, so blue.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x / 10) % 2 ? qRgb(230, 40, 20) : qRgb(20, 90, 220));
    return img;
}

// sendEvent delivers at once, so the widget has handled the event on return. button is the one
// that changed and buttons those held afterwards: a move passes NoButton with the left held, a
// release the left with none held.
void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Member order matters: prompts precedes engine, which is given its address, and dir comes first
// so that it is destroyed last.
struct Fixture {
    test::TempDir dir;
    test::ScriptedPrompts prompts;
    EditorEngine engine{&prompts};
    PhotoList photos;
    QString photo;
    QByteArray photoBytes;

    Fixture() {
        engine.photoCount = [this] { return photos.count(); };
        QDir().mkpath(dir.filePath("photos"));
        QDir().mkpath(dir.filePath("data"));
        photo = dir.filePath("photos/harbour.png");
        encode(stripes(300, 200), false, {}, photo);
        photos.admit(photo);
        photoBytes = test::readAll(photo);
        // Without this reset, a size, power or zoom set by one test would carry over into the
        // next.
        TForm_Effect::settings() = BrushSettings{};
    }
    // The destructor body runs before the members go, so thumbnail work ends while the list and
    // the folder still exist.
    ~Fixture() { photos.waitForThumbnails(); }
    // Ends in a slash because file names such as "Temp/harbour.png" are appended directly.
    QString data() const { return dir.filePath("data") + "/"; }
};

} // namespace

class LocalBrushWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aStrokePaintsTheStampsTheModelComputes() {
        Fixture f;
        TForm_Effect::settings().size = 24;
        TForm_Effect w(f.engine, f.photos, f.data(), f.data(), {});
        QVERIFY(w.openTool(BrushMode::Colour, 0));
        w.resize(1100, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!w.effectPending());
        BrushView* view = w.view();
        const QPointF from = view->toView(QPointF(40, 50)), to = view->toView(QPointF(180, 120));
        std::vector<QPointF> points;
        // Eleven points with both ends; i = 5 falls on picture point (110, 85), which is sampled
        // further down.
        for (int i = 0; i <= 10; ++i)
            points.push_back(from + (to - from) * i / 10.0);
        sendMouse(view, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < points.size(); ++i)
            sendMouse(view, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);

        // The model gets the same size, mode, photo and points. Mapping the view points back with
        // toPicture keeps any rounding of the mapping equal on both sides.
        BrushSettings same;
        same.size = 24;
        LocalBrush model(same);
        model.open(BrushMode::Colour, decode(f.photo).image);
        model.press(view->toPicture(points.front()));
        for (size_t i = 1; i < points.size(); ++i)
            model.moveTo(view->toPicture(points[i]));
        model.release();
        QCOMPARE(w.brush().paintAlpha(), model.paintAlpha());

        // The window shows it: colour on the stroke, grey beside it.
        QApplication::processEvents();
        const QImage shown = view->grab().toImage();
        // The added half aims at the middle of a picture pixel. The second point lies over 100
        // pixels from the stroke, well outside a brush of size 24.
        const QPoint on = view->toView(QPointF(110.5, 85.5)).toPoint();
        const QPoint off = view->toView(QPointF(250.5, 20.5)).toPoint();
        QCOMPARE(shown.pixel(on), w.brush().pixelAt(110, 85));
        QCOMPARE(shown.pixel(off), w.brush().pixelAt(250, 20));
        // Equal red and green mean grey here, since both stripe colours have unequal channels.
        QVERIFY(qRed(shown.pixel(off)) == qGreen(shown.pixel(off)));
        QVERIFY(qRed(shown.pixel(on)) != qBlue(shown.pixel(on)));

        // Ctrl+Z twice: nothing, then the stroke again.
        const QImage stroke = w.brush().paintAlpha().copy();
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.brush().paintAlpha() != stroke);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.brush().paintAlpha(), stroke);
    }

    void applyWritesANewFileAndReplacesThePhoto() {
        Fixture f;
        f.engine.showpic(f.photo);
        TForm_Effect::settings().size = 40;
        TForm_Effect w(f.engine, f.photos, f.data(), f.data(), {});
        // The second round brushes the brushed photo: its name is taken in "Temp/" by itself.
        for (int round = 0; round < 2; ++round) {
            // Read afresh in each round, because applying changes the list's path: first the
            // original photo, then "Temp/harbour.png".
            const QString source = f.photos.at(0).path;
            const QByteArray sourceBytes = test::readAll(source);
            QVERIFY(w.openTool(BrushMode::Mosaic, 0));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QPointF at = w.view()->toView(QPointF(150, 100));
            sendMouse(w.view(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            sendMouse(w.view(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            // Taken before the click, as the composite is what the written file must decode to.
            // PNG is lossless, so exact equality can be asked.
            const QImage expected = w.brush().composite();
            QTest::mouseClick(w.button("apply"), Qt::LeftButton);
            QVERIFY(!w.isVisible());
            const QString written = f.data() + (round == 0 ? "Temp/harbour.png" : "Temp/harbour_(new_1).png");
            QCOMPARE(w.appliedPath(), written);
            QCOMPARE(f.photos.at(0).path, written);
            QCOMPARE(decode(written).image, expected);
            // The editor shows the brushed file; the file brushed is as it was.
            QCOMPARE(f.engine.loadedPath(), written);
            QCOMPARE(test::readAll(source), sourceBytes);
        }
        QCOMPARE(test::readAll(f.photo), f.photoBytes);
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void blurIsMadeApartAndShownWhenReady() {
        Fixture f;
        TForm_Effect::settings().power = 3;
        TForm_Effect w(f.engine, f.photos, f.data(), f.data(), {});
        QVERIFY(w.openTool(BrushMode::Blur, 0));
        // Spins the event loop until the blur has arrived; checking pixels straight after openTool
        // could still see the sharp photo.
        QTRY_VERIFY(!w.effectPending());
        QVERIFY(w.brush().hasEffect());
        // Blurred at a stripe's edge, where the sharp photo has a pure colour.
        QVERIFY(w.brush().pixelAt(10, 10) != decode(f.photo).image.pixel(10, 10));
        // Zoom buttons: in, out, 100 % and fit.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.button("zoomIn"), Qt::LeftButton);
        QCOMPARE(TForm_Effect::settings().zoom, 125);
        QCOMPARE(w.label("zoom")->text(), QStringLiteral("125 %"));
        w.fit();
        QCOMPARE(TForm_Effect::settings().zoom, LocalBrush::fitZoom(w.view()->size(), QSize(300, 200)));
        // The two buttons take turns: at the fitted zoom the 100 % button is offered and the fit
        // button hidden. isVisible() needs the window shown first.
        QVERIFY(w.button("hundred")->isVisible());
        QVERIFY(!w.button("fit")->isVisible());
    }
};

PELLUCOR_APP_TEST_MAIN(LocalBrushWindowTest)
#include "local_brush_qtest.moc"
