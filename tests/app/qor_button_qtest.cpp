/*
 * Drives the picture buttons and the image widget with synthetic input and checks the pixels they
 * show, their signals and their state. The pictures are strips of four solid colours, so one pixel
 * tells which frame, or which blend of two frames, is on show. The fade tests do not wait for the
 * timer: enter or leave starts a fade, then step advances it one tick at a time, and shownAt is
 * compared with blendAt. The widgets are exposed before their pixels are read.
 */
#include "app/widgets/TQorButton.h"
#include "app/widgets/TQorButton_trun.h"
#include "app/widgets/TQorImage.h"

#include "AppTestMain.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// In strip order: resting, hover, pressed, disabled. Tests compare against these by index, so the
// order must match the button's frame numbers.
const QRgb kFrame[4] = {qRgb(20, 40, 200), qRgb(250, 180, 10), qRgb(0, 0, 0), qRgb(128, 128, 128)};

// Four solid frames of w x h, side by side.
QImage strip(int w, int h) {
    QImage s(w * 4, h, QImage::Format_RGB32);
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.setPixel(k * w + x, y, kFrame[k]);
    return s;
}

QRgb blendAt(int counter) {
    // Floor matters for channels that fall. Blue goes from 200 to 10, so at counter 10 the change
    // is -7.42, floored to -8, giving 192; truncation would give 193. Red rises by 8.98, floored
    // to 8, giving 28.
    auto f = [counter](int a, int b) { return a + int(std::floor((b - a) * counter / 256.0)); };
    const QRgb a = kFrame[0], b = kFrame[1];
    return qRgb(f(qRed(a), qRed(b)), f(qGreen(a), qGreen(b)), f(qBlue(a), qBlue(b)));
}

QRgb shownAt(const TQorButton& b, QPoint p = {2, 2}) {
    // Alpha is forced to opaque because kFrame and blendAt are built with qRgb, which sets it to
    // 255.
    return b.shown().pixel(p) | 0xff000000u;
}

void enter(QWidget& w) {
    // Sent straight to the widget, so the result does not depend on where the real cursor is.
    QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(&w, &e);
}

void leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// One step of the fade, painted at once.
void step(TQorButton& b) {
    // The timer is stopped first so that no tick of its own can slip in between the counted ones.
    // repaint is synchronous, which makes the new frame readable as soon as step returns.
    b.fadeTimer().stop();
    b.fadeTick();
    b.repaint();
}

} // namespace

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included at the
// end of this same file.
class QorButtonTest : public QObject {
    Q_OBJECT
private slots:
    void sizesFollowThePicture();
    void fadePixelsFollowTheFormulaFor26Ticks();
    void fadeReversesWithoutAJumpAndARepaintShowsTheRestingFrame();
    void disabledShowsTheFourthFrameAndIgnoresThePointer();
    void pressAndReleaseClickOnlyOverTheButton();
    void keyboardAndScreenReaderReachTheButton();
    void captionOnPaintButNotOnFadeFrames();
    void toggleVariantPressedTwice();
    void toggleVariantDownTypeKeepsItsLook();
    void imageReportsPointer();
};

void QorButtonTest::sizesFollowThePicture() {
    TQorButton b;
    QCOMPARE(b.size(), QSize(105, 105));
    QVERIFY(!b.Ani());
    // The strip is 400 x 100, and the button takes a quarter of its width as its own.
    b.setPicture(strip(100, 100));
    QCOMPARE(b.size(), QSize(100, 100));
    QVERIFY(b.Ani());
}

void QorButtonTest::fadePixelsFollowTheFormulaFor26Ticks() {
    TQorButton b;
    b.setPicture(strip(30, 20));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[0]);
    enter(b);
    QVERIFY(b.fadeTimer().isActive());
    int ticks = 0;
    while (b.fade().running()) {
        step(b);
        ++ticks;
        // Tick n draws counter (n - 1) * 10, so ticks 1 to 25 show 0 to 240. The 26th ends the
        // fade and shows the plain hover frame, which is checked after the loop.
        if (b.fade().running()) {
            QCOMPARE(shownAt(b), blendAt((ticks - 1) * 10));
        }
    }
    QCOMPARE(ticks, 26);
    QCOMPARE(shownAt(b), kFrame[1]);
    QVERIFY(!b.fadeTimer().isActive());
}

void QorButtonTest::fadeReversesWithoutAJumpAndARepaintShowsTheRestingFrame() {
    TQorButton b;
    b.setPicture(strip(30, 20));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    enter(b);
    // The eighth tick draws 70 and leaves the counter at 80, which is why the first step after
    // leaving still shows 80.
    for (int i = 0; i < 8; ++i)
        step(b);
    QCOMPARE(shownAt(b), blendAt(70));
    leave(b);
    step(b);
    QCOMPARE(shownAt(b), blendAt(80)); // leaving early goes back from where the fade was
    step(b);
    QCOMPARE(shownAt(b), blendAt(70));
    b.repaint(); // a plain repaint during the fade
    QCOMPARE(shownAt(b), kFrame[0]);
    step(b);
    QCOMPARE(shownAt(b), blendAt(60)); // the next tick draws the blend again
}

void QorButtonTest::disabledShowsTheFourthFrameAndIgnoresThePointer() {
    TQorButton b;
    b.setPicture(strip(30, 20));
    b.setEnabled(false);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[3]);
    // The event is delivered directly, so it is the button's own handling that has to refuse the
    // fade.
    enter(b);
    QVERIFY(!b.fadeTimer().isActive());
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[3]);
}

void QorButtonTest::pressAndReleaseClickOnlyOverTheButton() {
    TQorButton b;
    b.setPicture(strip(30, 20));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &TQorButton::clicked);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[2]);
    // Pressing puts the fade at its end, so the release shows the full hover frame and not a
    // blend.
    QCOMPARE(b.fade().counter(), 255);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[1]);
    QCOMPARE(clicks.count(), 1);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 50 lies beyond the button's width of 30.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 5));
    QCOMPARE(clicks.count(), 1); // released away from the button: no click
}

void QorButtonTest::keyboardAndScreenReaderReachTheButton() {
    TQorButton b;
    b.setPicture(strip(30, 20));
    b.setHint("Check update");
    QCOMPARE(b.toolTip(), QString("Check update"));
    QCOMPARE(b.accessibleName(), QString("Check update"));
    TQorButton captioned;
    captioned.setMYText("OK");
    QCOMPARE(captioned.accessibleName(), QString("OK")); // the caption names a button without a hint
    QVERIFY(b.focusPolicy() & Qt::TabFocus);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &TQorButton::clicked);
    QTest::keyClick(&b, Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
    // Return is not a click key here: the count stays at the one made by Space.
    QTest::keyClick(&b, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
}

void QorButtonTest::captionOnPaintButNotOnFadeFrames() {
    TQorButton b;
    b.setPicture(strip(60, 40));
    b.setMYText("W");
    b.setMYTextColor(Qt::white);
    b.setMYTextSize(30);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.repaint();
    const QImage painted = b.shown();
    int white = 0;
    // Counts only pure white pixels, so the soft edges of the letter are left out. No frame colour
    // is white, so each hit belongs to the caption.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            white += (painted.pixel(x, y) | 0xff000000u) == 0xffffffffu;
    QVERIFY2(white > 20, "the caption is drawn over the resting frame");
    enter(b);
    step(b);
    // blendAt(0) equals the resting frame, so any pixel of the caption left on the fade frame
    // would fail here.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            QCOMPARE(b.shown().pixel(x, y) | 0xff000000u, blendAt(0));
}

void QorButtonTest::toggleVariantPressedTwice() {
    TQorButton_trun b;
    b.setPicture(strip(30, 20));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(b.Down());
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[2]);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!b.Down());
    QCOMPARE(b.frameIndex(), 1); // up again with the pointer over it: hover
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[1]);
    // Set from code, not by a click: going up again then shows the resting frame, where the second
    // click above ended on hover.
    b.setDown(true);
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[2]);
    b.setDown(false);
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[0]);
}

void QorButtonTest::toggleVariantDownTypeKeepsItsLook() {
    TQorButton_trun b;
    b.setPicture(strip(30, 20));
    // With this set, a click is still reported but does not latch the button down, and entering
    // raises the signal without starting a fade.
    b.setIsDownType(true);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &TQorButton::clicked);
    QSignalSpy entered(&b, &TQorButton::pointerEntered);
    enter(b);
    QVERIFY(!b.fadeTimer().isActive());
    QCOMPARE(entered.count(), 1);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!b.Down());
    b.repaint();
    QCOMPARE(shownAt(b), kFrame[0]);
}

void QorButtonTest::imageReportsPointer() {
    TQorImage img;
    img.setPicture(strip(10, 10));
    // The image widget takes the whole 40 x 10 strip as its size; it does not divide it into
    // frames.
    QCOMPARE(img.size(), QSize(40, 10));
    QSignalSpy in(&img, &TQorImage::pointerEntered), out(&img, &TQorImage::pointerLeft);
    enter(img);
    leave(img);
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 1);
}

PELLUCOR_APP_TEST_MAIN(QorButtonTest)
#include "qor_button_qtest.moc"
