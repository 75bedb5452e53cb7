/*
 * Runs the real application object on five small photos and works the Resize and Rename panels as
 * a user would, through keys and clicks. Each test opens the editor on one panel, opens its dialog
 * from there, changes controls, and then compares three places that have to agree: the dialog, the
 * panel behind it and the design held by the engine. OK, Cancel, undo and reset are followed
 * through to the shown photo or the name grid, and the last test carries the confirmed names on
 * into a batch run. The photos and the application are made afresh for each run.
 */
#include "adjustments/RenameRule.h"
#include "adjustments/ResizeDialogModel.h"
#include "app/AppStartup.h"
#include "app/adjustments/RenameGrid.h"
#include "app/adjustments/RenamePanelView.h"
#include "app/adjustments/ResizePanelView.h"
#include "app/adjustments/TForm_resize.h"
#include "app/adjustments/TForm_setname.h"
#include "app/batch/TRUN_FORM.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"
#include "MessageBoxAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace pellucor;

namespace {

// A photo with a colour band, so a resample shows in its pixels.
void writePhoto(const QString& path, QSize size, const char* format) {
    // The left quarter is yellowish with red 230, the rest blue with red 40, so the red channel
    // alone tells the two areas apart. At 800 wide the band covers x = 0 to 199.
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 4; ++x)
            img.setPixel(x, y, qRgb(230, 200, 40));
    QVERIFY(img.save(path, format));
}

// A user's choice in a closed list: Home, then Down until the entry (each key is a choice).
void choose(QComboBox* box, int index) {
    // Keys are used because QComboBox emits activated for a user's choice but not for
    // setCurrentIndex. Entries passed on the way down are chosen too: going to index 3 also picks
    // 1 and 2, so the dialog must cope with those steps.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

// Replaces a field's text by typing over all of it.
void retype(QLineEdit* field, const QString& text) {
    // The first accepted key replaces the selection, and each key is an edit of its own: typing
    // 402 passes through 4 and 40 before the final value. An empty text types nothing and so
    // leaves the old content in place.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

void click(QWidget* w) {
    // A hidden or disabled target is reported here and not as a puzzling mismatch later. QVERIFY
    // returns only from this helper, so the calling test runs on after a failure.
    QVERIFY(w->isVisible());
    QVERIFY(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Row 0 is the header row, so callers either skip it with mid(1) or put the header in front of the
// names they expect.
QStringList column(const RenameGrid* grid, int col) {
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        cells << grid->text(row, col);
    return cells;
}

} // namespace

class ResizeRenameTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row of one,
    // so no row sees the settings left by another.
    void init();
    void cleanup();
    void presetAndOkResizeTheShownPhotoAndResetUndoesIt_data();
    void presetAndOkResizeTheShownPhotoAndResetUndoesIt();
    void cancelPutsBackEveryControl_data();
    void cancelPutsBackEveryControl();
    void proportionsAndDigitsWhileTyping();
    void renamePreviewFollowsTheRule_data();
    void renamePreviewFollowsTheRule();
    void renameKeysFollowTheNumberingKind();
    void renameOkCancelAndUndo();
    void confirmedNamesNameTheBatchOutputs();

private:
    void openOn(TWaterMark::Panel panel);
    TForm_resize* openResizeDialog(bool percentage);
    TForm_setname* openRenameDialog();
    EditorEngine& engine() { return m_app->editor(); }

    // Declared before m_app so that it is destroyed after it: the application works on files in
    // this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppStartup> m_app;
    // Not owned here. openOn sets it, and it must not be used before that call or after cleanup
    // has destroyed the application.
    TForm2* m_form = nullptr;
    QStringList m_names;
};

void ResizeRenameTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // The mix is deliberate input for the rename rules: an upper-case extension, a PNG among JPEGs
    // and a base name ending in a digit. Tests expect the photos in exactly this order.
    m_names = {"a.jpg", "b.png", "c.JPG", "IMG5.jpg", "photo.jpg"};
    writePhoto(m_dir->filePath(m_names[0]), {800, 600}, "JPG");
    writePhoto(m_dir->filePath(m_names[1]), {640, 480}, "PNG");
    writePhoto(m_dir->filePath(m_names[2]), {600, 800}, "JPG");
    writePhoto(m_dir->filePath(m_names[3]), {300, 200}, "JPG");
    writePhoto(m_dir->filePath(m_names[4]), {200, 300}, "JPG");
    m_app = std::make_unique<AppStartup>();
    m_app->create();
    for (const QString& n : m_names)
        QVERIFY(m_app->photoList().admit(m_dir->filePath(n)));
    m_app->photoList().waitForThumbnails();
    // Selects a.jpg, the 800 x 600 photo. The sizes and the 4:3 proportion expected in the resize
    // tests come from it.
    m_app->photoList().setSelection({0});
}

void ResizeRenameTest::cleanup() {
    // The application goes first, while its photos still exist; resetting the directory deletes
    // them from disk.
    m_app.reset();
    m_dir.reset();
}

void ResizeRenameTest::openOn(TWaterMark::Panel panel) {
    m_app->openEditor(int(panel));
    m_form = m_app->editorWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

TForm_resize* ResizeRenameTest::openResizeDialog(bool percentage) {
    ResizePanelView* panel = m_form->resizePanel();
    // Both buttons lead to the same dialog and differ in the unit it starts with.
    click(percentage ? panel->percentageButton() : panel->pixelModeButton());
    TForm_resize* dialog = panel->dialog();
    // The dialog object can exist while hidden, so visibility is what tells whether the click
    // opened it. Callers must check for null before using the result.
    if (!dialog->isVisible()) return nullptr;
    return dialog;
}

TForm_setname* ResizeRenameTest::openRenameDialog() {
    RenamePanelView* panel = m_form->renamePanel();
    click(panel->editButton());
    TForm_setname* dialog = panel->dialog();
    // Null when the click did not bring the dialog up, as in openResizeDialog.
    return dialog->isVisible() ? dialog : nullptr;
}

// --- Resize ---

void ResizeRenameTest::presetAndOkResizeTheShownPhotoAndResetUndoesIt_data() {
    QTest::addColumn<bool>("fromPercentage");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSize>("size");
    // The number is the position in the preset box, so inserting an entry before it shifts what
    // this row tests.
    QTest::newRow("NTSC from pixels") << false << 3 << QSize(640, 480);
    QTest::newRow("HDTV from percentage") << true << 10 << QSize(1280, 720);
}

void ResizeRenameTest::presetAndOkResizeTheShownPhotoAndResetUndoesIt() {
    QFETCH(bool, fromPercentage);
    QFETCH(int, preset);
    QFETCH(QSize, size);
    openOn(TWaterMark::Panel::Resize);
    ResizePanelView* panel = m_form->resizePanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->originalLabel()->text(), QStringLiteral("800 px * 600 px"));
    QCOMPARE(panel->outputLabel()->text(), QStringLiteral("800 px * 600 px"));

    TForm_resize* dialog = openResizeDialog(fromPercentage);
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(300, 450));
    // Beside the editor, or over its right edge when the screen has no room there.
    const QRect editor = m_form->frameGeometry();
    // QRect::right() is left + width - 1, so a dialog that touches the editor's edge from outside
    // starts at right() + 1.
    QVERIFY(dialog->x() == editor.right() + 1 || dialog->geometry().right() == editor.right());
    // The starting value depends on the unit: 100 percent, or the photo's own width in pixels.
    QCOMPARE(dialog->widthField()->text(), fromPercentage ? QStringLiteral("100") : QStringLiteral("800"));
    QCOMPARE(dialog->noteLabel()->text(),
             resizeModeNote(fromPercentage ? ResizeUnit::Percentage : ResizeUnit::Pixels).join('\n'));
    choose(dialog->presetBox(), preset);
    // The preset's numbers are kept whole and the unit becomes "Pixels" in both boxes.
    QCOMPARE(dialog->widthField()->text(), QString::number(size.width()));
    QCOMPARE(dialog->heightField()->text(), QString::number(size.height()));
    QCOMPARE(dialog->unitBox(0)->currentText(), QStringLiteral("Pixels"));
    QCOMPARE(dialog->unitBox(1)->currentText(), QStringLiteral("Pixels"));
    QCOMPARE(dialog->noteLabel()->text(), resizeModeNote(ResizeUnit::Pixels).join('\n'));
    click(dialog->okButton());
    QVERIFY(!dialog->isVisible());

    // Held by reference for the checks right below; after undo the photo is fetched again.
    const QImage& shown = engine().shownPhoto();
    QCOMPARE(shown.size(), size);
    // Resampled, not cropped: the band of the left quarter spans a quarter of the new width.
    // (The photo is a JPEG: a few levels either way.)
    QVERIFY(qAbs(QColor(shown.pixel(size.width() / 8, size.height() / 2)).red() - 230) < 6);
    QVERIFY(qAbs(QColor(shown.pixel(size.width() * 3 / 4, size.height() / 2)).red() - 40) < 6);
    // Three tenths lies just right of the band. At 640 wide the resampled band ends at x = 160 and
    // this samples x = 192; a crop of the 800 wide photo would still have the band there, up to x
    // = 199, and read 230.
    QVERIFY(qAbs(QColor(shown.pixel(size.width() * 3 / 10, size.height() / 2)).red() - 40) < 6);
    QVERIFY(engine().design().resize.active);
    QCOMPARE(panel->outputLabel()->text(), ResizeRule::SizeText(size));
    QCOMPARE(panel->originalLabel()->text(), QStringLiteral("800 px * 600 px"));

    // Undo steps frame the resize: one puts the photo and the label back, the next redoes it.
    click(m_form->undoButton());
    QCOMPARE(engine().shownPhoto().size(), QSize(800, 600));
    QVERIFY(!engine().design().resize.active);
    QCOMPARE(panel->outputLabel()->text(), QStringLiteral("800 px * 600 px"));
    click(m_form->undoButton());
    QCOMPARE(engine().shownPhoto().size(), size);
    QCOMPARE(panel->outputLabel()->text(), ResizeRule::SizeText(size));

    click(panel->resetButton());
    QCOMPARE(engine().shownPhoto().size(), QSize(800, 600));
    QCOMPARE(panel->outputLabel()->text(), QStringLiteral("800 px * 600 px"));
    const ResizeRule& rule = engine().design().resize;
    QVERIFY(!rule.active);
    // Reset returns to the photo's own size in pixels, also in the row that began with
    // percentages.
    QCOMPARE(rule.newWidth, QStringLiteral("800"));
    QCOMPARE(rule.newHeight, QStringLiteral("600"));
    QCOMPARE(rule.unit, ResizeUnit::Pixels);
}

void ResizeRenameTest::cancelPutsBackEveryControl_data() {
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close button") << true;
}

void ResizeRenameTest::cancelPutsBackEveryControl() {
    QFETCH(bool, closeButton);
    openOn(TWaterMark::Panel::Resize);
    TForm_resize* dialog = openResizeDialog(true);
    QVERIFY(dialog);
    choose(dialog->presetBox(), 0); // "Custom": nothing changes, but it is the choice to restore
    // A copy, taken before the edits. The later rule is a reference into the live design, so the
    // two can be compared after the dialog closes.
    const ResizeRule before = engine().design().resize;
    QCOMPARE(before.unit, ResizeUnit::Percentage);
    QVERIFY(before.constrainProportions);

    // The edits touch width, proportions, unit, preset and height in turn, so a control that
    // Cancel forgets shows up below. The box is unticked before the height is typed, so that
    // change stands on its own.
    retype(dialog->widthField(), "70");
    click(dialog->constrainBox());
    choose(dialog->unitBox(1), 0);
    choose(dialog->presetBox(), 5);
    retype(dialog->heightField(), "123");
    QVERIFY(!dialog->constrainBox()->isChecked());
    // The cast gives both branches of the conditional one common pointer type.
    click(closeButton ? static_cast<QWidget*>(dialog->closeButton()) : dialog->cancelButton());
    QVERIFY(!dialog->isVisible());

    const ResizeRule& rule = engine().design().resize;
    QCOMPARE(rule.newWidth, before.newWidth);
    QCOMPARE(rule.newHeight, before.newHeight);
    QCOMPARE(rule.unit, before.unit);
    QCOMPARE(rule.constrainProportions, before.constrainProportions);
    QVERIFY(!rule.active);
    QCOMPARE(engine().shownPhoto().size(), QSize(800, 600));
    // The controls show it too.
    QCOMPARE(dialog->widthField()->text(), before.newWidth);
    QCOMPARE(dialog->heightField()->text(), before.newHeight);
    // Index 1 is Percentage, the unit the dialog was opened with; both boxes had been moved to
    // Pixels.
    QCOMPARE(dialog->unitBox(0)->currentIndex(), 1);
    QCOMPARE(dialog->unitBox(1)->currentIndex(), 1);
    QVERIFY(dialog->constrainBox()->isChecked());
    QCOMPARE(dialog->presetBox()->currentIndex(), 0);
}

void ResizeRenameTest::proportionsAndDigitsWhileTyping() {
    openOn(TWaterMark::Panel::Resize);
    TForm_resize* dialog = openResizeDialog(true);
    QVERIFY(dialog);
    // With percentages and constrained proportions the other field simply takes the same number.
    retype(dialog->widthField(), "50");
    QCOMPARE(dialog->heightField()->text(), QStringLiteral("50"));
    // Letters, signs and blanks are refused as typed; digits go on.
    QTest::keyClicks(dialog->widthField(), "a-x .");
    QCOMPARE(dialog->widthField()->text(), QStringLiteral("50"));
    QCOMPARE(engine().design().resize.newWidth, QStringLiteral("50"));
    // Nothing is selected this time, so the 7 is added after the 50 while the q is dropped.
    QTest::keyClicks(dialog->heightField(), "q7");
    QCOMPARE(dialog->heightField()->text(), QStringLiteral("507"));

    // In pixels the other field follows the shown photo's proportion (4:3 here).
    choose(dialog->unitBox(0), 0);
    // Changing the unit replaces the typed percentage with the photo's width in pixels; the 507 is
    // not converted.
    QCOMPARE(dialog->widthField()->text(), QStringLiteral("800"));
    retype(dialog->widthField(), "400");
    QCOMPARE(dialog->heightField()->text(), QStringLiteral("300"));
    // 402 gives a height of 302, which would give back 403 if the update fed itself.
    retype(dialog->widthField(), "402");
    // 402 * 600 / 800 = 301.5, shown as 302. Feeding that back would give 302 * 800 / 600 =
    // 402.67, or 403, and change the number under the user's fingers.
    QCOMPARE(dialog->heightField()->text(), QStringLiteral("302"));
    QCOMPARE(dialog->widthField()->text(), QStringLiteral("402"));
    retype(dialog->heightField(), "90");
    // The link works from either field: 90 * 800 / 600 = 120.
    QCOMPARE(dialog->widthField()->text(), QStringLiteral("120"));
    click(dialog->okButton());
    QCOMPARE(engine().shownPhoto().size(), QSize(120, 90));
}

// --- Rename ---

void ResizeRenameTest::renamePreviewFollowsTheRule_data() {
    // Counts clicks on the padding arrow, not the total width: two clicks with an initial value of
    // 1 give 001.
    QTest::addColumn<int>("padding");
    // 0 numbers the photos with digits, 1 with letters.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("increment");
    QTest::addColumn<bool>("original");
    QTest::addColumn<bool>("customized");
    QTest::addColumn<QString>("typedName"); // empty: "Output" as it stands
    // Position in the case box; 0 leaves the names as they are.
    QTest::addColumn<int>("caseChange");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("padded numbers") << 2 << 0 << "1"
                                    << "1" << false << false << "" << 0
                                    << QStringList{"001.jpg", "002.png", "003.JPG", "004.jpg", "005.jpg"};
    // Padding sets a least width only. 1 + 99 = 100 already fills the three places, so no zero is
    // put before it.
    QTest::newRow("padding gives way to digits")
        << 2 << 0 << "1"
        << "99" << false << false << "" << 0
        << QStringList{"001.jpg", "100.png", "199.JPG", "298.jpg", "397.jpg"};
    QTest::newRow("one digit grows to two")
        << 0 << 0 << "8"
        << "3" << false << false << "" << 0 << QStringList{"8.jpg", "11.png", "14.JPG", "17.jpg", "20.jpg"};
    // Letters count in base 26 with A as zero, so A is also the padding character. After Z the
    // last place returns to A and the next one moves up: AAZ, then ABA.
    QTest::newRow("letters carry") << 2 << 1 << "Y"
                                   << "1" << false << false << "" << 0
                                   << QStringList{"AAY.jpg", "AAZ.png", "ABA.JPG", "ABB.jpg", "ABC.jpg"};
    // The parts join in a fixed order: original name, customized name, number, then the photo's
    // own extension.
    QTest::newRow("original and customized")
        << 0 << 0 << "0"
        << "1" << true << true << "" << 0
        << QStringList{"aOutput0.jpg", "bOutput1.png", "cOutput2.JPG", "IMG5Output3.jpg", "photoOutput4.jpg"};
    QTest::newRow("refused characters in the customized name")
        << 1 << 0 << "5"
        << "1" << false << true << "Wm\"*/:<>?\\|k" << 0
        << QStringList{"Wmk05.jpg", "Wmk06.png", "Wmk07.JPG", "Wmk08.jpg", "Wmk09.jpg"};
    // Upper-casing covers base name and extension alike, in contrast to the next row, where only
    // the extension changes.
    QTest::newRow("all to upper-case")
        << 0 << 0 << "1"
        << "1" << true << false << "" << 5
        << QStringList{"A1.JPG", "B2.PNG", "C3.JPG", "IMG54.JPG", "PHOTO5.JPG"};
    // The fourth photo gets 1 + 3 * 2 = 7, and its name already ends in 5, hence IMG57.
    QTest::newRow("lower-case extension")
        << 0 << 0 << "1"
        << "2" << true << false << "" << 4
        << QStringList{"a1.jpg", "b3.png", "c5.jpg", "IMG57.jpg", "photo9.jpg"};
    // The typed zeros do not count as padding: 007 is read as 7, and the numbers grow to two
    // digits at 10.
    QTest::newRow("typed leading zeros")
        << 0 << 0 << "007"
        << "1" << false << false << "" << 0 << QStringList{"7.jpg", "8.png", "9.JPG", "10.jpg", "11.jpg"};
}

void ResizeRenameTest::renamePreviewFollowsTheRule() {
    QFETCH(int, padding);
    QFETCH(int, kind);
    QFETCH(QString, initial);
    QFETCH(QString, increment);
    QFETCH(bool, original);
    QFETCH(bool, customized);
    QFETCH(QString, typedName);
    QFETCH(int, caseChange);
    QFETCH(QStringList, expected);
    openOn(TWaterMark::Panel::Rename);
    TForm_setname* dialog = openRenameDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(243, 570));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dialog->isModal());

    for (int i = 0; i < padding; ++i)
        click(dialog->arrow(TForm_setname::Arrow::PaddingRight));
    // The kind has to be chosen before the initial value is typed, because the field takes only
    // digits or only letters depending on it.
    choose(dialog->presetBox(), kind);
    retype(dialog->initialValueField(), initial);
    retype(dialog->incrementField(), increment);
    if (original) click(dialog->originalBox());
    if (customized) click(dialog->customizedBox());
    // Typed after the box is ticked, since the field is disabled until then.
    if (!typedName.isEmpty()) retype(dialog->customizedField(), typedName);
    choose(dialog->caseBox(), caseChange);

    const QStringList header{RenameTable::oldNameHeader(), RenameTable::newNameHeader()};
    QCOMPARE(dialog->preview()->text(0, 0), header[0]);
    QCOMPARE(dialog->preview()->text(0, 1), header[1]);
    QCOMPARE(column(dialog->preview(), 0).mid(1), m_names);
    QCOMPARE(column(dialog->preview(), 1).mid(1), expected);
    // The same names as the rule builds from what the dialog shows.
    RenameSettings shown;
    // Taken from the test row because the dialog has no field to read it from; the other settings
    // come from the controls themselves.
    shown.paddingPlaces = padding;
    shown.numberingKind = kind;
    shown.initialValue = dialog->initialValueField()->text();
    shown.increment = dialog->incrementField()->text();
    shown.startWithOriginal = dialog->originalBox()->isChecked();
    shown.startWithCustomized = dialog->customizedBox()->isChecked();
    shown.customizedName = dialog->customizedField()->text();
    shown.caseChange = dialog->caseBox()->currentIndex();
    QCOMPARE(BuildName(shown, m_names).newNames, expected);
    // The sample shows the padding before the value exactly as the field holds it, for example AAY
    // for two places and Y.
    QCOMPARE(dialog->sampleField()->text(), QString(padding, kind == 1 ? 'A' : '0') + shown.initialValue);

    click(dialog->okButton());
    QVERIFY(!dialog->isVisible());
    // OK has to carry the preview over to the panel's grid, header included.
    QCOMPARE(column(m_form->renamePanel()->grid(), 1), QStringList(header[1]) + expected);
    QCOMPARE(column(m_form->renamePanel()->grid(), 0), QStringList(header[0]) + m_names);
}

void ResizeRenameTest::renameKeysFollowTheNumberingKind() {
    openOn(TWaterMark::Panel::Rename);
    TForm_setname* dialog = openRenameDialog();
    QVERIFY(dialog);
    QLineEdit* initial = dialog->initialValueField();
    retype(initial, "2x7B");
    QCOMPARE(initial->text(), QStringLiteral("27"));
    choose(dialog->presetBox(), 1);
    // B stands for 1, so BB is 1 * 26 + 1 = 27: switching the kind converts the value and does not
    // clear it.
    QCOMPARE(initial->text(), QStringLiteral("BB")); // 27 in letters
    QTest::keyClicks(initial, "c5D");
    // In letter mode the lower-case c and the digit are refused; only D is added.
    QCOMPARE(initial->text(), QStringLiteral("BBD"));
    click(dialog->arrow(TForm_setname::Arrow::InitialUp));
    QCOMPARE(initial->text(), QStringLiteral("BBE"));
    choose(dialog->presetBox(), 0);
    // BBE back in digits is 676 + 26 + 4 = 706.
    QCOMPARE(initial->text(), QString::number(1 * 676 + 1 * 26 + 4));
    retype(initial, "0");
    click(dialog->arrow(TForm_setname::Arrow::InitialDown));
    // The value stops at 0 and does not go negative.
    QCOMPARE(initial->text(), QStringLiteral("0"));

    retype(dialog->incrementField(), "0");
    // The least increment is 1, so a typed 0 turns into 1 and the down arrow stops there too. An
    // increment of 0 would give all photos the same number.
    QCOMPARE(dialog->incrementField()->text(), QStringLiteral("1"));
    click(dialog->arrow(TForm_setname::Arrow::IncrementDown));
    QCOMPARE(dialog->incrementField()->text(), QStringLiteral("1"));
    click(dialog->arrow(TForm_setname::Arrow::IncrementUp));
    QCOMPARE(dialog->incrementField()->text(), QStringLiteral("2"));
    // Clearing the field and typing a digit gives that digit.
    dialog->incrementField()->setFocus();
    // Puts the cursor at the end without a selection, so Backspace removes the single digit and
    // empties the field.
    dialog->incrementField()->end(false);
    QTest::keyClick(dialog->incrementField(), Qt::Key_Backspace);
    // An emptied field falls back to 1. The next digit has to replace that 1, or typing 5 would
    // give 15.
    QCOMPARE(dialog->incrementField()->text(), QStringLiteral("1"));
    QTest::keyClicks(dialog->incrementField(), "5");
    QCOMPARE(dialog->incrementField()->text(), QStringLiteral("5"));

    // Padding is already 0, so these clicks change nothing. The arrow stays enabled at its limit,
    // as click requires.
    for (int i = 0; i < 3; ++i)
        click(dialog->arrow(TForm_setname::Arrow::PaddingLeft));
    QCOMPARE(dialog->sampleField()->text(), QStringLiteral("0"));
    for (int i = 0; i < 20; ++i)
        click(dialog->arrow(TForm_setname::Arrow::PaddingRight));
    // Padding stops at 15 places however often the arrow is clicked; the last 0 is the initial
    // value itself.
    QCOMPARE(dialog->sampleField()->text(), QString(15, '0') + "0");

    QVERIFY(!dialog->customizedField()->isEnabled());
    click(dialog->customizedBox());
    QVERIFY(dialog->customizedField()->isEnabled());
    QCOMPARE(dialog->customizedField()->text(), QStringLiteral("Output"));
    QCOMPARE(dialog->findChild<QLabel*>("help1")->text(),
             QStringLiteral("(E.g. If start with 3, the result will appear "));
    QCOMPARE(dialog->findChild<QLabel*>("help2")->text(), QStringLiteral("001,004,007/aaa,aad,aag)"));
    QCOMPARE(dialog->caseBox()->count(), 7);
    click(dialog->cancelButton());
}

void ResizeRenameTest::renameOkCancelAndUndo() {
    openOn(TWaterMark::Panel::Rename);
    RenamePanelView* panel = m_form->renamePanel();
    const QStringList unchanged = QStringList(RenameTable::newNameHeader()) + m_names;
    QCOMPARE(column(panel->grid(), 1), unchanged);

    TForm_setname* dialog = openRenameDialog();
    QVERIFY(dialog);
    click(dialog->arrow(TForm_setname::Arrow::PaddingRight));
    // Row 1 is the first photo. With neither name part ticked, only the number and the extension
    // remain.
    QCOMPARE(dialog->preview()->text(1, 1), QStringLiteral("00.jpg"));
    click(dialog->cancelButton());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(column(panel->grid(), 1), unchanged);
    // Cancel must leave the rule inactive as well as restore the grid, since the design is what
    // later steps read.
    QVERIFY(!engine().design().rename.settings.active);

    dialog = openRenameDialog();
    QVERIFY(dialog);
    click(dialog->originalBox());
    click(dialog->okButton());
    // Only the original name was ticked this time, yet the numbers have two places: the padding
    // clicked before Cancel is still in effect when the dialog opens again. IMG503 is IMG5
    // followed by 03.
    const QStringList renamed{
        RenameTable::newNameHeader(), "a00.jpg", "b01.png", "c02.JPG", "IMG503.jpg", "photo04.jpg"};
    QCOMPARE(column(panel->grid(), 1), renamed);
    QVERIFY(engine().design().rename.settings.active);
    QVERIFY(engine().design().rename.appliesToBatch());

    // One undo step puts back the rule as it was before the dialog opened.
    click(m_form->undoButton());
    QVERIFY(!engine().design().rename.settings.active);
    QCOMPARE(column(panel->grid(), 1), unchanged);
    // And one more brings the confirmed names back.
    click(m_form->undoButton());
    QVERIFY(engine().design().rename.settings.active);
    QCOMPARE(column(panel->grid(), 1), renamed);

    // Reset is tried while the rule is active, so it has something to clear.
    click(panel->resetButton());
    QVERIFY(!engine().design().rename.settings.active);
    QCOMPARE(column(panel->grid(), 1), unchanged);
}

void ResizeRenameTest::confirmedNamesNameTheBatchOutputs() {
    openOn(TWaterMark::Panel::Rename);
    TForm_setname* dialog = openRenameDialog();
    QVERIFY(dialog);
    click(dialog->customizedBox());
    retype(dialog->customizedField(), "Trip_");
    retype(dialog->initialValueField(), "1");
    click(dialog->arrow(TForm_setname::Arrow::PaddingRight));
    click(dialog->okButton());

    // The batch window as the editor's Run button makes it, on the editor and its photo list.
    TRUN_FORM run(engine(), m_app->photoList(), m_app->folders(), m_app->prompts());
    // With two workers the photos may finish in any order, so the names must not depend on which
    // one is done first.
    run.setWorkers(2);
    run.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run));
    const QString out = m_dir->filePath("out");
    run.findChild<QLineEdit*>("Edit1")->setText(out);
    run.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(7); // PNG
    // Has to be in place before the run: RunbuttonClick is called directly, and a modal box opened
    // inside it would hold up the test.
    acceptMessageBoxes(&run);
    run.RunbuttonClick();
    // Read straight after the call, so the run must have written its files by the time it returns.
    // All five photos are expected although only the first was selected, and the chosen PNG format
    // replaces the extension shown in the rename grid.
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             (QStringList{"Trip_01.png", "Trip_02.png", "Trip_03.png", "Trip_04.png", "Trip_05.png"}));
}

PELLUCOR_APP_TEST_MAIN(ResizeRenameTest)
#include "resize_rename_qtest.moc"
