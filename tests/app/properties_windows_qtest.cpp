/*
 * Drives the text and image properties windows and the style panel with synthetic input, and
 * checks the layer's fields, the rendered photo and the undo steps that result. A fresh editor and
 * controller are set up for each test; the test makes its window on the controller, then addText
 * or addLogo adds a layer and opens the window on it. Edits pass from a control to the layer and
 * into undo, while filling the window or a layer's callback must move the controls without
 * touching either. The windows' controls are found by object name, so the tests rely on those
 * names.
 */
#include "app/editor/TForm_setimage.h"
#include "app/editor/TForm_settext.h"
#include "app/editor/TextStylePanel.h"
#include "app/widgets/KnobSlider.h"
#include "app/widgets/SwatchButton.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/PropertiesPresets.h"
#include "editor/TemplateRecords.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/Prompts.h"

#include "AppTestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace pellucor;

namespace {

// Answers yes to each question and returns at once, so no test waits on a dialog; messages are
// kept for the tests to read.
struct RecordingPrompts : Prompts {
    QStringList messages;
    void message(const QString& text, Icon) override { messages << text; }
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString&) override { return Answer::Yes; }
    void beep() override {}
};

// The layer as the bytes a template would hold. Two equal records mean that nothing written to a
// template has changed, which catches edits to fields a test does not name.
QByteArray record(const TLayer& layer) {
    TemplateWriter out;
    writeLayerRecord(out, layer);
    return out.data();
}

// Drags a knob by dx screen pixels in three steps with the button held.
void dragKnob(KnobSlider* knob, int dx) {
    // left() is counted from the same origin as the knob's range, so the range's left end is taken
    // off to get a place within the widget; 7 more lands on the knob. A knob at the low end is
    // therefore gripped at x = 7.
    const QPoint grip(knob->left() - knobRange(knob->knob()).left + 7, knob->height() / 2);
    QTest::mousePress(knob, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(knob, grip + QPoint(dx * step / 3, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, grip + QPoint(dx, 0));
}

} // namespace

// m_dir and m_prompts last for the whole run, while the editor and controller are made anew for
// each test. The prompts are declared above the editor, which is given their address, and the
// editor above the controller, so destruction in reverse order takes the user before what it uses.
class PropertiesWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingPrompts m_prompts;
    std::unique_ptr<EditorEngine> m_editor;
    std::unique_ptr<EditingController> m_controller;

    QImage rendered() { return m_editor->view().renderOutput(); }
    // The design must hold a layer. Tests call this again after an undo instead of reading a
    // reference taken before it.
    TLayer& lastLayer() { return *m_editor->design().layers.back(); }
    // showFor comes last, when the layer has its size and place, so the window opens on finished
    // values. The reference is good while the layer is in the design.
    TTextLayer& addText(TForm_settext& window) {
        TTextLayer* t = m_controller->addTextLayer();
        t->ttfc.Size = 24; // the whole text inside the photo
        t->SetSize();
        t->Draw();
        t->Layer->Position = {300, 200};
        t->AutoCalcSize();
        m_editor->DeselectAll();
        window.showFor();
        return *t;
    }
    TImageLayer& addLogo(TForm_setimage& window) {
        QImage logo(90, 60, QImage::Format_ARGB32);
        // Green on the left third and red on the rest: an uneven logo, since a symmetrical one
        // would look the same mirrored and the mirror test could not tell.
        logo.fill(0xFFFF0000u);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 30; ++x)
                logo.setPixel(x, y, 0xFF00FF00u);
        const QString path = m_dir.filePath(QStringLiteral("logo.png"));
        logo.save(path);
        TImageLayer* l = m_controller->addImageLayer(path);
        l->Layer->Position = {300, 200};
        l->AutoCalcSize();
        m_editor->DeselectAll();
        window.showFor();
        return *l;
    }

private slots:
    void init() {
        m_prompts.messages.clear();
        m_editor = std::make_unique<EditorEngine>(&m_prompts);
        m_controller = std::make_unique<EditingController>(*m_editor);
        m_editor->view().ClientSize = QSize(600, 400);
        m_editor->photoCount = [] { return 1; };
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(QColor(40, 60, 90));
        const QString path = m_dir.filePath(QStringLiteral("photo.png"));
        photo.save(path);
        QVERIFY(m_editor->showpic(path));
    }
    void cleanup() {
        // The controller was built on a reference to the editor, so it goes first.
        m_controller.reset();
        m_editor.reset();
    }

    void typingInTheMemoChangesTheTextInThePhoto() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo && memo->isEnabled());
        QCOMPARE(memo->toPlainText(), QStringLiteral("Please type text"));
        const QImage before = rendered();

        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, QStringLiteral("WW"));
        QCOMPARE(t.texts_bak, QStringList{QStringLiteral("WW")});
        QVERIFY(rendered() != before);

        // Ctrl+Z typed in the memo is the editor's undo (one keystroke back), not the memo's.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(static_cast<TTextLayer&>(lastLayer()).texts_bak, QStringList{QStringLiteral("W")});
    }

    void fillingFromALayerIsNoEdit() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        // Written straight to the layer, past the window, and before the undo slots and the record
        // are taken, so a later difference can come only from the window.
        t.ttfc.Size = 48;
        t.LineSpace = 20;
        t.Effect_ID = 8;
        const QByteArray slot0 = m_controller->undo().slot(0), slot1 = m_controller->undo().slot(1);
        const QByteArray before = record(t);
        // Setting controls from code makes them report changes much as typing does; those reports
        // must not be taken for edits.
        window.fill();
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("font_size"))->currentText(),
                 QStringLiteral("48"));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("font_line_space"))->currentText(),
                 QStringLiteral("20"));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("Effect_8"))->isVisible());
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Effect_1"))->isVisible());
        // Nor does making a window while a text layer is current.
        TForm_settext second(*m_controller, nullptr);
        QCOMPARE(record(t), before);
        QCOMPARE(m_controller->undo().slot(0), slot0);
        QCOMPARE(m_controller->undo().slot(1), slot1);
    }

    void layerCallbacksShowInTheWindowWithoutCountingAsEdits() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        const QByteArray slot0 = m_controller->undo().slot(0), slot1 = m_controller->undo().slot(1);
        window.RotateBack(-30);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Rotate ( 330 ) :"));
        QCOMPARE(window.findChild<KnobSlider*>(QStringLiteral("Image3"))->left(),
                 252); // round(330·158/360)+107
        window.FontSizeBack(40);
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("font_size"))->currentText(),
                 QStringLiteral("40"));
        // The call changes what the combo box shows and leaves the layer at its 24: it is a report
        // from the layer and not an order to it.
        QCOMPARE(t.ttfc.Size, 24);
        QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->isEnabled());
        QCOMPARE(m_controller->undo().slot(0), slot0);
        QCOMPARE(m_controller->undo().slot(1), slot1);
    }

    void typedFontSizeThatIsNoNumberGives72() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        auto* size = window.findChild<QComboBox*>(QStringLiteral("font_size"));
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("30"));
        QCOMPARE(t.ttfc.Size, 30);
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("abc"));
        QCOMPARE(t.ttfc.Size, 72);
    }

    void knobDragsFollowTheFormulaAndAreOneUndoStep() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QByteArray before = record(t);
        auto* opacity = window.findChild<KnobSlider*>(QStringLiteral("Image2"));
        QCOMPARE(opacity->left(), 107);
        dragKnob(opacity, 79);
        QCOMPARE(opacity->left(), 186);
        // Half of the 158-pixel track: 79 · 255 / 158 is 127.5, which rounds to 128, and 255 − 128
        // is 127.
        QCOMPARE(t.Alpha, 127); // 255 − round(79 · 255 / 158)
        QCOMPARE(t.Layer->MasterAlpha, 127);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Opacity ( 127 ) :"));

        window.activateWindow();
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        // One undo gives back the record from before the press, so the three moves of the drag
        // count as one step. MasterAlpha is checked as well, since it must follow Alpha back to
        // 255.
        QCOMPARE(record(lastLayer()), before);
        QCOMPARE(lastLayer().Layer->MasterAlpha, 255);

        // The tile knob does nothing while tiling is off.
        m_controller->mousePress(Qt::LeftButton, {}, 300, 200); // the restored layer is current again
        m_controller->mouseRelease(Qt::LeftButton, {}, 300, 200);
        // The window needs a layer here, or the tile knob could stay put for want of one and the
        // checks below would say nothing about tiling.
        QVERIFY(window.model().layer());
        auto* gap = window.findChild<KnobSlider*>(QStringLiteral("Image4"));
        dragKnob(gap, 100);
        QCOMPARE(window.model().layer()->Tile_Space, 0);
        QCOMPARE(gap->left(), 107);
    }

    void knobStepsArriveCoalescedWithTheLatestPlace() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        auto* knob = window.findChild<KnobSlider*>(QStringLiteral("Image2"));
        const QPoint grip(7, knob->height() / 2);
        QTest::mousePress(knob, Qt::LeftButton, {}, grip);
        // Three pointer steps while the event loop is busy elsewhere.
        for (int dx : {20, 40, 79}) {
            const QPoint at = grip + QPoint(dx, 0);
            QMouseEvent move(QEvent::MouseMove, at, knob->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(knob, &move);
        }
        // The knob itself follows the pointer at once. The write to the layer waits for the event
        // loop, which sendEvent does not run, so Alpha is still 255 until processEvents.
        QCOMPARE(knob->left(), 186);
        QCOMPARE(t.Alpha, 255);
        QCoreApplication::processEvents();
        QCOMPARE(t.Alpha, 127); // one write, with the latest place
        QTest::mouseRelease(knob, Qt::LeftButton, {}, grip + QPoint(79, 0));
        QCOMPARE(t.Alpha, 127);
    }

    void swatchClicksColourTheTextAndShowWhichIsDown() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* red = window.findChild<SwatchButton*>(QStringLiteral("color_e"));
        QTest::mouseClick(red, Qt::LeftButton);
        QCOMPARE(t.Color, opaque(232, 0, 0));
        QVERIFY(red->isDown());
        // The text's pixels carry the colour now (within a few levels: the layer is sampled
        // bilinearly where it sits between photo pixels).
        const QImage out = rendered();
        int redInk = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb c = out.pixel(x, y);
                // Adds 1 for a match and 0 otherwise. The photo's own colour, 40, 60, 90, cannot
                // be counted, as its green and blue are far above 8.
                redInk += qAbs(qRed(c) - 232) <= 8 && qGreen(c) <= 8 && qBlue(c) <= 8;
            }
        QVERIFY2(redInk > 50, qPrintable(QString::number(redInk)));

        // The dialog swatch: dismissed changes nothing, a choice is taken opaque.
        auto* own = window.findChild<SwatchButton*>(QStringLiteral("color_o"));
        // Takes the place of the colour dialog, which would otherwise wait for a user. An invalid
        // QColor means it was dismissed.
        window.chooseColour = [](const QColor&) { return QColor(); };
        QTest::mouseClick(own, Qt::LeftButton);
        QCOMPARE(t.Color, opaque(232, 0, 0));
        window.chooseColour = [](const QColor&) { return QColor(10, 20, 30); };
        QTest::mouseClick(own, Qt::LeftButton);
        QCOMPARE(t.Color, opaque(10, 20, 30));
        QVERIFY(!red->isDown());
    }

    void alignmentButtonsReleaseEachOther() {
        TForm_settext window(*m_controller, nullptr);
        TTextLayer& t = addText(window);
        auto* left = window.findChild<QToolButton*>(QStringLiteral("QorButton_trun6"));
        auto* centre = window.findChild<QToolButton*>(QStringLiteral("QorButton_trun7"));
        QTest::mouseClick(left, Qt::LeftButton);
        QTest::mouseClick(centre, Qt::LeftButton);
        QVERIFY(!left->isChecked() && centre->isChecked());
        QVERIFY(!t.isLeft && t.isCenter);
        // A click on the pressed button releases it and leaves no alignment set, which an ordinary
        // exclusive button group would not allow.
        QTest::mouseClick(centre, Qt::LeftButton);
        QVERIFY(!centre->isChecked());
        QVERIFY(!t.isLeft && !t.isCenter && !t.isRight);
    }

    void styleButtonsRefuseWithoutTextAndOtherwiseSwitchTheWindowsPanel() {
        TForm_settext window(*m_controller, nullptr);
        TextStylePanel panel(*m_controller);
        // The panel is given the controller and not the window, so this connection is what lets a
        // style choice switch the window's effect panel.
        connect(&panel, &TextStylePanel::effectChosen, &window, &TForm_settext::showEffectPanel);
        panel.show();
        QTest::mouseClick(panel.button(4), Qt::LeftButton);
        QCOMPARE(m_prompts.messages, QStringList{QStringLiteral(
                                         "Please type some text/words first, and then use this feature.")});
        QVERIFY(!panel.button(4)->isDown());

        TTextLayer& t = addText(window);
        // The button's number is not the effect's: button 6 sets Effect_ID 5, and the window shows
        // Effect_5.
        QTest::mouseClick(panel.button(6), Qt::LeftButton);
        QCOMPARE(t.Effect_ID, 5);
        QVERIFY(panel.button(6)->isDown());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("Effect_5"))->isVisible());
    }

    void imageWindowShadowMirrorAndUndo() {
        TForm_setimage window(*m_controller, nullptr);
        TImageLayer& l = addLogo(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage plain = rendered();
        const QByteArray before = record(l);

        auto* mirror = window.findChild<QWidget*>(QStringLiteral("QorButton2"));
        QTest::mouseClick(mirror, Qt::LeftButton);
        QVERIFY(rendered() != plain);
        QTest::mouseClick(mirror, Qt::LeftButton);
        QCOMPARE(rendered(), plain);

        auto* shadow = window.findChild<KnobSlider*>(QStringLiteral("Image5"));
        // 400 pixels is far past the end of the track, so the knob stops there and Shadow holds at
        // its top value, 100.
        dragKnob(shadow, 400);
        QCOMPARE(l.Shadow, 100);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Shadow ( 100 ) :"));
        QVERIFY(rendered() != plain);

        QTest::mouseClick(window.findChild<SwatchButton*>(QStringLiteral("color_c")), Qt::LeftButton);
        QCOMPARE(l.color, tColor(108, 150, 255));

        // Ctrl+Z with Shift held (a capital Z) is the same undo: back to the shadow drag's end.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // One undo takes back the swatch click and no more: the colour returns to 0 and Shadow
        // keeps 100, which is also why the record still differs from the first one.
        QCOMPARE(static_cast<TImageLayer&>(lastLayer()).color, 0u);
        QCOMPARE(static_cast<TImageLayer&>(lastLayer()).Shadow, 100);
        QVERIFY(record(lastLayer()) != before);
    }

    void imageDeleteButtonRemovesTheLayerAndHides() {
        TForm_setimage window(*m_controller, nullptr);
        addLogo(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("DeleteIMAGE_button")), Qt::LeftButton);
        QVERIFY(m_editor->design().layers.empty());
        QVERIFY(!window.isVisible());
        QCOMPARE(m_controller->propertiesWindow(), PropertiesWindow::None);
    }
};

PELLUCOR_APP_TEST_MAIN(PropertiesWindowsTest)
#include "properties_windows_qtest.moc"
