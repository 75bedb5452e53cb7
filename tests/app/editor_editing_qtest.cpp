// The editor driven as a person drives it: the text properties window and the layers it edits,
// the side panels' lists and strips under the wheel, and the editor's questions.

#include "app/AppStartup.h"
#include "app/batch/TRUN_FORM.h"
#include "app/editor/EffectPanelView.h"
#include "app/editor/PhotoStripView.h"
#include "app/editor/TForm2.h"
#include "app/editor/TForm_settext.h"
#include "app/editor/TemplateNameDialog.h"
#include "app/editor/TemplateStripView.h"
#include "app/editor/TextStylePanel.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/KnobSlider.h"
#include "app/widgets/SidePanelHost.h"
#include "app/widgets/SwatchButton.h"
#include "app/widgets/TQorButton.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/EffectPanel.h"
#include "editor/PropertyKnobs.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLibrary.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

using namespace pellucor;

namespace {

// Writes a picture of one solid colour and returns its path. The suffix in the name picks the file
// format, because save() is given none.
QString writePhoto(const QString& dir, const QString& name, QSize size, QColor c) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    const QString path = dir + QLatin1Char('/') + name;
    img.save(path);
    return path;
}

// Clicks the middle of a widget. A null or hidden widget fails the test, but QVERIFY returns from
// this helper alone, so the caller runs on to its next line.
void click(QWidget* w) {
    QVERIFY(w && w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Answers the editor's questions as a person does: notes each message box's text and the
// captions of its buttons and presses the button captioned as the next queued answer (the default
// button when none is queued); types the next queued name into the template name box and presses
// "Ok". Presses are made after the poll returns, so a question they open is answered too.
class Person : public QObject {
public:
    // What one message box showed. The captions are kept without their "&" marks and sorted, so a
    // box with OK and Cancel reads {"Cancel", "OK"} in whatever order the platform lays the
    // buttons out.
    struct Box {
        QString text;
        QStringList buttons;
    };
    // Boxes in the order they appeared. Nothing here empties the list, so a test counts on from
    // the boxes it has already seen.
    QList<Box> boxes;
    QStringList answers;
    QStringList names;

    // Polling starts with the object and ends with it, so message boxes are answered from here
    // until the Person goes out of scope.
    Person() {
        connect(&m_poll, &QTimer::timeout, this, &Person::look);
        m_poll.start(20);
    }

private:
    // The button is also the context of the timer, so the press is dropped if the button is
    // destroyed first.
    void press(QAbstractButton* b) {
        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); });
    }
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        // A box stays modal for some polls after it has been dealt with. Comparing with m_handled
        // keeps it from being noted twice and from using up a second queued answer.
        if (!modal || !modal->isVisible() || modal == m_handled) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_handled = box;
            Box seen{box->text(), {}};
            QAbstractButton* chosen = box->defaultButton();
            // One answer is taken for each message box, even if no button carries that caption;
            // the default button is then pressed.
            const QString wanted = answers.isEmpty() ? QString() : answers.takeFirst();
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text().remove(QLatin1Char('&'));
                if (b->text().remove(QLatin1Char('&')) == wanted) chosen = b;
            }
            seen.buttons.sort();
            // The box is noted before its button is pressed, so a test waiting on boxes.size() can
            // see the new count while the box is still open.
            boxes << seen;
            if (chosen) press(chosen);
        } else if (auto* named = qobject_cast<TemplateNameDialog*>(modal); named && !names.isEmpty()) {
            m_handled = named;
            QTest::keyClicks(named->field(), names.takeFirst());
            for (QPushButton* b : named->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Ok")) press(b);
        }
    }
    QTimer m_poll;
    // Becomes null when the box is destroyed, so a later box that happens to get the same address
    // still counts as new.
    QPointer<QWidget> m_handled;
};

// Waits for the menu to open, then clicks the entry whose text matches exactly. The place comes
// from actionGeometry(), which is in the menu's own coordinates, as mouseClick needs.
void pickMenuEntry(QMenu* menu, const QString& text) {
    QTRY_VERIFY(menu->isVisible());
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
}

// Drags a knob by dx pixels in three steps with the button held, as a hand does.
void dragKnob(KnobSlider* knob, int dx) {
    // The point gripped follows the knob: x is 7 when left() equals the left end of the range, and
    // 37 when left() is 30 further right.
    const QPoint grip(knob->left() - knobRange(knob->knob()).left + 7, knob->height() / 2);
    QTest::mousePress(knob, Qt::LeftButton, {}, grip);
    // The division is done last so that the third move lands exactly on dx and the release adds no
    // further movement: for dx = 20 the moves go to 6, 13 and 20.
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(knob, grip + QPoint(dx * step / 3, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, grip + QPoint(dx, 0));
}

// The lines an info text layer holds before any photo's values are filled in. The tests compare
// them with texts_bak, where the placeholders are expected to stand unreplaced.
const QStringList kInfoLines = {QStringLiteral("File name :</%Name%/>"), QStringLiteral("Date :</%Date%/>"),
                                QStringLiteral("Dimensions :</%Resolution%/>"),
                                QStringLiteral("Size :</%Size%/>")};

} // namespace

// Every test function gets its own program, its own folder and the same three photos, because Qt
// Test runs init() before and cleanup() after each one. No test can rely on what another left
// behind.
class EditorEditingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theTextWindowEditsOnlyTheLayerItShows();
    void newTextLayersTakeTheFaceChosenInTheList();
    void outlinedTextKeepsItsFillAfterTheWidthKnobGoesUpAndBack();
    void theBatchWindowKeepsItsOptionsFromRunToRun();
    void templateAndResetQuestionsAreAnsweredWithOkOrCancel();
    void sidePanelListsAndStripsScroll25PixelsANotch();
    void photoStripThumbnailsAre50By39WithThePathAsTheirHint();
    void resetDesignReleasesThePressedEffectButton();

private:
    // The layer being edited if it is a text layer, otherwise null. isTextKind() is what makes the
    // cast valid, so it has to be asked first.
    TTextLayer* currentText() const {
        TLayer* l = m_app->editing().currentLayer();
        return l && l->isTextKind() ? static_cast<TTextLayer*>(l) : nullptr;
    }
    // Finds a control of the text window by object name. The result is null if no child has both
    // that name and the type T.
    template <class T> T* inTextWindow(const char* name) const {
        return m_form->textProperties()->findChild<T*>(QString::fromLatin1(name));
    }
    // Waits until the panel's button is showing, because click() fails on a widget that is not
    // visible yet.
    void openTextPanel() {
        click(m_form->navigationButton(int(TWaterMark::Panel::Text)));
        QTRY_VERIFY(m_form->sidePanels()->addTextButton->isVisible());
    }

    // The folder is declared before the program, so it is also destroyed after it, the same order
    // as in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppStartup> m_app;
    TForm2* m_form = nullptr;
    QStringList m_photos;
};

// Builds the state the tests start from: three photos of different sizes and colours in the list,
// the blue one selected, and the editor open on the Image panel. Tests refer to the photos by
// index, so their order matters.
void EditorEditingTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_photos = {writePhoto(m_dir->path(), "a.png", {800, 600}, QColor(40, 120, 200)),
                writePhoto(m_dir->path(), "b.png", {640, 480}, QColor(200, 80, 40)),
                writePhoto(m_dir->path(), "c.png", {600, 800}, QColor(60, 160, 60))};
    m_app = std::make_unique<AppStartup>();
    m_app->create();
    for (const QString& p : m_photos)
        QVERIFY(m_app->photoList().admit(p));
    // Thumbnails are finished before the editor opens, so the tests do not start while they are
    // still being made.
    m_app->photoList().waitForThumbnails();
    m_app->photoList().setSelection({0});
    m_app->openEditor(int(TWaterMark::Panel::Image));
    m_form = m_app->editorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// The program goes first, while the photos it was given still exist; the folder and its files are
// removed after that. m_form is a plain pointer obtained from the program and is set again by the
// next init().
void EditorEditingTest::cleanup() {
    m_app.reset();
    m_dir.reset();
}

void EditorEditingTest::theTextWindowEditsOnlyTheLayerItShows() {
    openTextPanel();
    TForm_settext* window = m_form->textProperties();
    click(m_form->sidePanels()->addTextButton);
    TTextLayer* typed = currentText();
    QVERIFY(typed);
    QTRY_VERIFY(window->isVisible());
    auto* memo = inTextWindow<QPlainTextEdit>("Memo1");
    memo->setFocus();
    // Selecting everything first makes the typed word replace the text a new layer starts with, so
    // the layer should hold exactly one line, "Alpha".
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("Alpha"));
    QCOMPARE(typed->texts_bak, QStringList{QStringLiteral("Alpha")});
    const TColor32 typedColour = typed->Color;

    // The info text becomes the current layer but not the window's subject: the window closes
    // rather than go on showing "Alpha" while its controls would edit the info text.
    click(m_form->sidePanels()->infoTextButton);
    TTextLayer* info = currentText();
    QVERIFY(info && info != typed);
    QCOMPARE(info->texts_bak, kInfoLines);
    QVERIFY(!window->isVisible());

    // "©" goes into the info text, after its last line; the window shows that layer now.
    click(m_form->sidePanels()->symbolButtons[0]);
    // The symbol joins the last line and does not start a new one: the expected list still has
    // four lines, the last being "Size :</%Size%/>©".
    QStringList withSymbol = kInfoLines;
    withSymbol.last() += QStringLiteral("\u00a9");
    QCOMPARE(info->texts_bak, withSymbol);
    QCOMPARE(typed->texts_bak, QStringList{QStringLiteral("Alpha")});
    QVERIFY(window->isVisible());
    QCOMPARE(memo->toPlainText(), withSymbol.join(QLatin1Char('\n')));

    // A colour swatch edits the layer shown, and only that one.
    click(inTextWindow<QWidget>("color_n"));
    QCOMPARE(info->Color, TColor32(0xFF000000u));
    QCOMPARE(typed->Color, typedColour);
    // Guards the comparison above it: had the typed layer been black already, an unwanted edit to
    // it would go unnoticed.
    QVERIFY(typedColour != TColor32(0xFF000000u));
}

void EditorEditingTest::newTextLayersTakeTheFaceChosenInTheList() {
    openTextPanel();
    click(m_form->sidePanels()->addTextButton);
    QTRY_VERIFY(m_form->textProperties()->isVisible());
    auto* faces = inTextWindow<QComboBox>("font_list");
    QVERIFY(faces);
    const QString wanted = QStringLiteral("DejaVu Serif");
    if (faces->findText(wanted) < 0) QSKIP("DejaVu Serif is not installed");
    // Chosen with the keyboard, one step at a time, as a person would.
    faces->setFocus();
    // The sign gives the direction and the size gives the number of key presses: from entry 4 to
    // entry 9 is five times Down, from 9 to 4 five times Up.
    const int steps = faces->findText(wanted) - faces->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(faces, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(faces->currentText(), wanted);

    click(m_form->sidePanels()->addTextButton);
    TTextLayer* added = currentText();
    QVERIFY(added);
    // One layer from each click on the button; the face was changed between the two, so the second
    // is the one that must carry it.
    QCOMPARE(m_app->editor().design().layers.size(), size_t(2));
    QCOMPARE(added->ttfc.Name(), wanted);
    QCOMPARE(faces->currentText(), wanted);
    // Drawn in that face: the same text in the default face covers other pixels.
    TTextLayer arial(added->texts, &m_app->editor().view(), TRototaBack{}, TFontSizeBack{});
    // The size is made equal so that the face is what differs between the two layers. SetSize()
    // comes after the change, before LayerW and LayerH are read.
    arial.ttfc.Size = added->ttfc.Size;
    arial.SetSize();
    QVERIFY(QSize(arial.LayerW, arial.LayerH) != QSize(added->LayerW, added->LayerH));
}

void EditorEditingTest::outlinedTextKeepsItsFillAfterTheWidthKnobGoesUpAndBack() {
    openTextPanel();
    click(m_form->sidePanels()->addTextButton);
    TTextLayer* t = currentText();
    QVERIFY(t);
    QTRY_VERIFY(m_form->textProperties()->isVisible());
    // The button's index is not the effect's number: button 2 gives Effect_ID 1.
    click(m_form->textStyles()->button(2)); // Outline
    QCOMPARE(t->Effect_ID, 1);
    QTRY_VERIFY(inTextWindow<QWidget>("Effect_2")->isVisible());
    click(inTextWindow<QWidget>("Color_s_9")); // white letters, a black line
    QCOMPARE(t->Color, TColor32(0xFFFFFFFFu));
    QCOMPARE(t->Color_line, TColor32(0xFF000000u));
    auto* width = inTextWindow<KnobSlider>("Image6");
    QVERIFY(width);
    // dragKnob() takes a distance, so the knob's present position is subtracted from the position
    // for the wanted width. The second drag does the same from wherever the first one left the
    // knob, and so comes out negative.
    dragKnob(width, knobPosition(Knob::OutlineWidth, 17) - width->left());
    QCOMPARE(t->Line_Width, 17);
    dragKnob(width, knobPosition(Knob::OutlineWidth, 4) - width->left());
    QCOMPARE(t->Line_Width, 4);
    // The letters' insides are white in the output: the photo is blue, so only the fill is white.
    auto whitePixels = [](const QImage& picture) {
        // Converted so that each pixel is one 32-bit QRgb, which the cast of the scan line below
        // relies on.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int white = 0;
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            // A pixel counts when all three channels are 246 or more. The photo's own colour is
            // (40, 120, 200), so its background adds nothing to the count.
            for (int x = 0; x < rgb.width(); ++x)
                white += qRed(row[x]) > 245 && qGreen(row[x]) > 245 && qBlue(row[x]) > 245;
        }
        return white;
    };
    m_app->editor().DeselectAll();
    QVERIFY2(whitePixels(m_app->editor().view().renderOutput()) > 300, "the output has the letters hollow");
}

// Opens the batch window twice: the first time sets the options, the second time reads them back.
// Both passes run the same function, and the flag "first" tells it which part to do.
void EditorEditingTest::theBatchWindowKeepsItsOptionsFromRunToRun() {
    TRUN_FORM* run = m_app->batchWindow();
    QVERIFY(run);
    auto find = [run](const char* name) { return run->findChild<QWidget*>(QString::fromLatin1(name)); };
    bool first = true, checked = false;
    // Runs from a timer while the batch window is open. A failed check in here leaves this
    // function but not the test, which is why "checked" is set at the very end of the second pass.
    auto drive = [&] {
        QTRY_VERIFY(run->isVisible());
        auto* quality = static_cast<QSlider*>(find("jpeg_quality"));
        auto* dpi = static_cast<QSpinBox*>(find("new_dpi"));
        if (first) {
            static_cast<QComboBox*>(find("ComboBox1"))->setCurrentIndex(1); // JPEG
            quality->setFocus();
            QTest::keyClick(quality, Qt::Key_Home); // quality 1
            click(find("newdpicheck"));
            dpi->setFocus();
            dpi->selectAll();
            QTest::keyClicks(dpi, QStringLiteral("300"));
            // These clicks toggle. The second pass expects the preview off and the folder option
            // on, so both must start the other way round.
            click(find("PREVIEWcheck"));
            click(find("isopenfoldercheck"));
            // The format is changed before the 256-colour button is clicked, since click() needs
            // that button to be showing. The JPEG quality set earlier must survive this change of
            // format.
            static_cast<QComboBox*>(find("ComboBox1"))->setCurrentIndex(3); // BMP
            click(find("bmp_256"));
        } else {
            QCOMPARE(quality->value(), 1);
            QVERIFY(static_cast<QCheckBox*>(find("newdpicheck"))->isChecked());
            QCOMPARE(dpi->value(), 300);
            QVERIFY(!static_cast<QCheckBox*>(find("PREVIEWcheck"))->isChecked());
            QVERIFY(static_cast<QCheckBox*>(find("isopenfoldercheck"))->isChecked());
            QVERIFY(static_cast<QRadioButton*>(find("bmp_256"))->isChecked());
            // The values are checked in the options record as well as in the controls, so a window
            // that merely looks right does not pass.
            QCOMPARE(run->options().jpeg_quality, 1);
            QCOMPARE(run->options().new_dpi, 300);
            checked = true;
        }
        QTest::keyClick(run, Qt::Key_Escape);
    };
    for (int opening = 0; opening < 2; ++opening) {
        // Queued before the click, because drive has to work the window while it is open and also
        // closes it with Escape. It waits for the window to show, so it may start early.
        QTimer::singleShot(0, run, drive);
        click(m_form->toolButton(TForm2::Tool::Run));
        QTRY_VERIFY(m_form->isVisible());
        QVERIFY(!run->isVisible());
        first = false;
    }
    // Fails if the second pass never ran or stopped at one of its checks.
    QVERIFY(checked);
}

void EditorEditingTest::templateAndResetQuestionsAreAnsweredWithOkOrCancel() {
    TemplateLibrary& library = m_app->templates();
    QDir().mkpath(library.folder());
    Design design;
    // Gives both files an effect and no layers, so that the design saved over "a" later, which has
    // a text layer, yields different bytes.
    design.effectId = 0;
    saveTemplate(design, library.folder() + QStringLiteral("a.tem"));
    saveTemplate(design, library.folder() + QStringLiteral("b.tem"));
    // The strip is refreshed after both files are written. The test then takes tile 0 for "a" and
    // tile 1 for "b".
    m_form->FindTemplate();
    // In alphabetical order, to match the sorted captions that Person records.
    const QStringList okCancel{QStringLiteral("Cancel"), QStringLiteral("OK")};
    Person person;
    openTextPanel();
    click(m_form->sidePanels()->addTextButton);
    QCOMPARE(m_app->editor().design().layers.size(), size_t(1));

    // Reset design: Cancel keeps the layer.
    person.answers = {QStringLiteral("Cancel")};
    click(m_form->rebuildButton());
    QTRY_COMPARE(person.boxes.size(), 1);
    QCOMPARE(person.boxes[0].text,
             QStringLiteral("This operation will clear all of settings, are you sure you want to do this?"));
    QCOMPARE(person.boxes[0].buttons, okCancel);
    QCOMPARE(m_app->editor().design().layers.size(), size_t(1));

    // Saving under a name that exists asks to replace it; OK replaces it.
    person.names = {QStringLiteral("a")};
    // Two answers for two boxes: the question about replacing, then the message that the settings
    // were saved. The total goes from 1 to 3.
    person.answers = {QStringLiteral("OK"), QStringLiteral("OK")};
    // Reads the old bytes before the save. The file is closed when the function returns, so it is
    // not held open while it is being replaced.
    const QByteArray before = [&] {
        QFile f(library.folder() + QStringLiteral("a.tem"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    click(m_form->saveTemplateButton());
    QTRY_COMPARE(person.boxes.size(), 3);
    QCOMPARE(person.boxes[1].text, QStringLiteral("There is already a template with the same name, would you "
                                                  "like to replace the old one?"));
    QCOMPARE(person.boxes[1].buttons, okCancel);
    QVERIFY(person.boxes[2].text.startsWith(QStringLiteral("Current settings has been saved successfully!")));
    QFile replaced(library.folder() + QStringLiteral("a.tem"));
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QVERIFY(replaced.readAll() != before);

    // Renaming "a" onto "b": after OK the person is told why nothing was renamed.
    TemplateStripView* strip = m_form->templateStrip();
    person.names = {QStringLiteral("b")};
    // The first OK confirms the renaming and the second dismisses the notice that the name is
    // taken, which brings the total to 5.
    person.answers = {QStringLiteral("OK"), QStringLiteral("OK")};
    QTest::mouseClick(strip, Qt::RightButton, {}, strip->tileRect(0).center());
    pickMenuEntry(strip->tileMenu(), QStringLiteral("Rename"));
    QTRY_COMPARE(person.boxes.size(), 5);
    QCOMPARE(person.boxes[3].buttons, okCancel);
    QCOMPARE(person.boxes[4].text, QStringLiteral("A template named \"b\" already exists."));
    QVERIFY(QFileInfo::exists(library.folder() + QStringLiteral("a.tem")));
    QVERIFY(QFileInfo::exists(library.folder() + QStringLiteral("b.tem")));

    // Deleting asks with OK and Cancel; Cancel keeps the file.
    person.answers = {QStringLiteral("Cancel")};
    QTest::mouseClick(strip, Qt::RightButton, {}, strip->tileRect(1).center());
    pickMenuEntry(strip->tileMenu(), QStringLiteral("Delete"));
    QTRY_COMPARE(person.boxes.size(), 6);
    QVERIFY(person.boxes[5].text.startsWith(QStringLiteral("Are you sure delete the template?")));
    QCOMPARE(person.boxes[5].buttons, okCancel);
    QVERIFY(QFileInfo::exists(library.folder() + QStringLiteral("b.tem")));

    // Reset design again: OK clears it.
    person.answers = {QStringLiteral("OK")};
    click(m_form->rebuildButton());
    QTRY_VERIFY(m_app->editor().design().layers.empty());
}

void EditorEditingTest::sidePanelListsAndStripsScroll25PixelsANotch() {
    click(m_form->navigationButton(int(TWaterMark::Panel::Effect)));
    EffectPanelView* list = m_form->effectPanel();
    QTRY_VERIFY(list->isVisible());
    QScrollBar* bar = list->verticalScrollBar();
    // Leaves room for the two notches down. If the range ended before 50, the bar would stop at
    // its end and the step size could not be read from it.
    QVERIFY2(bar->maximum() > 100, "the effect list is longer than its panel");
    bar->setValue(0);
    // Over one of the effect buttons, as the pointer would be.
    const QPoint at = list->viewport()->rect().center();
    // There may be no child at that point, for instance in a gap between buttons; the event then
    // goes to the viewport itself.
    QWidget* under = list->viewport()->childAt(at);
    QWidget* target = under ? under : list->viewport();
    auto notch = [&](int delta) {
        // Worked out again for each notch, because scrolling moves the button under a pointer that
        // stays still: after 25 pixels down, the same place lies 25 pixels lower within the
        // button.
        const QPoint local = target->mapFrom(list->viewport(), at);
        QWheelEvent e(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    // 120 is one notch of a common wheel, and a negative value scrolls down. sendEvent() delivers
    // at once, so the bar can be read without waiting: 0, 25, 50, then back to 25.
    notch(-120);
    QCOMPARE(bar->value(), 25);
    notch(-120);
    QCOMPARE(bar->value(), 50);
    notch(120);
    QCOMPARE(bar->value(), 25);
}

void EditorEditingTest::photoStripThumbnailsAre50By39WithThePathAsTheirHint() {
    PhotoStripView* strip = m_form->photoStrip();
    QCOMPARE(strip->thumbnailRect(1).size(), QSize(50, 39));
    // The distance between neighbours equals the thumbnail width, so they stand side by side with
    // no gap.
    QCOMPARE(strip->thumbnailRect(2).left() - strip->thumbnailRect(1).left(), 50);
    const QPoint at = strip->thumbnailRect(1).center();
    // The tooltip event is sent directly, which avoids waiting for the hover delay. Index 1 is the
    // second photo, so its path must be the hint.
    QHelpEvent hover(QEvent::ToolTip, at, strip->mapToGlobal(at));
    QApplication::sendEvent(strip, &hover);
    QTRY_COMPARE(QToolTip::text(), m_photos[1]);
}

void EditorEditingTest::resetDesignReleasesThePressedEffectButton() {
    click(m_form->navigationButton(int(TWaterMark::Panel::Effect)));
    EffectPanelView* list = m_form->effectPanel();
    QTRY_VERIFY(list->isVisible());
    TQorButton_trun* invert = list->button(0);
    // The list is longer than its panel, so the button is scrolled into view before it is clicked.
    list->ensureWidgetVisible(invert);
    click(invert);
    // The effect may still be running after the click returns; the design and the button are
    // checked once it has finished.
    QTRY_VERIFY(!m_form->effects().busy());
    QCOMPARE(m_app->editor().design().effectId, 0);
    QVERIFY(invert->Down());
    Person person;
    person.answers = {QStringLiteral("OK")};
    click(m_form->rebuildButton());
    // -1 stands for no effect, while 0 is the first effect in the list. The button must come up
    // together with that change, or the panel would show an effect the design no longer has.
    QTRY_COMPARE(m_app->editor().design().effectId, -1);
    QVERIFY(!invert->Down());
}

PELLUCOR_APP_TEST_MAIN(EditorEditingTest)
#include "editor_editing_qtest.moc"
