/*
 * Drives the EXIF window through real key, mouse and wheel events and checks what reaches the
 * file, the clipboard and the batch edits. Each test builds its own scene, so no photo, row text
 * or batch setting carries over to the next. Tests that press Save or Cancel run their steps from
 * a callback while the window is open; the others just fill and show it. Results are read from the
 * window, from the view behind it, or back from the disk.
 */
#include "AppTestMain.h"

#include "adjustments/ExifRows.h"
#include "adjustments/ExifView.h"
#include "adjustments/ExifWriter.h"
#include "app/adjustments/TForm_exif.h"
#include "app/widgets/TQorButton.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// The member order matters: members are built from top to bottom and destroyed in reverse. The
// view takes the prompts and writes to the clipboard string, and the window takes the view, so
// each must come after what it uses.
struct Scene {
    TempDir dir;
    test::ScriptedPrompts prompts;
    QString clipboard;
    ExifView view{prompts, [this](const QString& t) { clipboard = t; }};
    TForm_exif window{view};

    QString cameraJpeg() {
        const QString path = test::writePicture(dir, "camera.jpg", test::numbered(64, 48), false);
        // Two tags are written so that a test can change Author and still check that Make survives
        // the save.
        writeExifEditsInPlace(path, {{exifrow::Author, "Old Name"}, {exifrow::Make, "Maker"}});
        return path;
    }
    // The cast holds only for rows whose box is a combo box; the Resolution row, for one, is a
    // line edit.
    QComboBox* row(int r) const { return static_cast<QComboBox*>(window.rowBox(r)); }
    void click(const char* name) {
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Opens the window on path and lets the test drive it; the window closes through its buttons.
    void open(const QString& path, const std::function<void()>& drive) {
        // The callback has to be queued before ReadParameters, since the lines after that call run
        // once the window is done with. A failed check inside drive leaves only drive, so
        // CancelClick still closes the window and lets the test end.
        QTimer::singleShot(0, &window, [this, drive] {
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            drive();
            if (window.isVisible()) window.CancelClick();
        });
        window.ReadParameters(path);
    }
    void typeAuthor(const QString& text) {
        QComboBox* author = row(exifrow::Author);
        author->setFocus();
        QTest::keyClick(author, Qt::Key_Down); // "Click to input"
        QVERIFY(author->isEditable());
        // With the old value selected, the typed text replaces it instead of being added to it.
        author->lineEdit()->selectAll();
        QTest::keyClicks(author->lineEdit(), text);
    }
};

} // namespace

class ExifWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aPngShowsTheFirstNineRowsAndSoftware() {
        Scene s;
        s.window.fill(test::writePicture(s.dir, "plain.png", test::numbered(40, 30), false));
        s.window.show();
        QStringList shown;
        // isVisibleTo asks whether the row would show along with its window, so rows scrolled out
        // of sight count too and no wait for exposure is needed.
        for (int r = 0; r < kExifRowCount; ++r)
            if (s.window.rowBox(r)->isVisibleTo(&s.window)) shown << QString::number(r);
        QCOMPARE(shown, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "61"}));
        QCOMPARE(static_cast<QLineEdit*>(s.window.rowBox(exifrow::Resolution))->text(),
                 QString("40 x 30 Pixels"));
        // Rows sit where the layout puts them: row 7 below the second heading.
        QCOMPARE(s.window.rowBox(7)->pos(), QPoint(150, exifRowTop(7)));
    }

    void aNewAuthorSavedWithBatchModeOffIsInTheFile() {
        Scene s;
        const QString photo = s.cameraJpeg();
        s.open(photo, [&] {
            QCOMPARE(s.row(exifrow::Author)->currentText(), QString("Old Name"));
            s.typeAuthor("Ann Author");
            QCOMPARE(s.clipboard, QString("Old Name")); // the value, ready to paste
            s.click("Save");
        });
        QVERIFY(!s.window.isVisible());
        // A fresh reader sees it.
        test::ScriptedPrompts prompts;
        // A second view has none of the first one's state, so its texts can come only from the
        // saved file.
        ExifView reread(prompts);
        reread.ReadParameters(photo);
        QCOMPARE(reread.text(exifrow::Author), QString("Ann Author"));
        QCOMPARE(reread.text(exifrow::Make), QString("Maker"));
    }

    void cancelPutsTheRowsBackAndBatchModeSaveWritesNothing() {
        Scene s;
        const QString photo = s.cameraJpeg();
        // Compared once at the end, after both the cancelled and the batch mode session, so a
        // write by either one fails the test.
        const QByteArray before = test::readAll(photo);
        s.open(photo, [&] {
            s.typeAuthor("Changed");
            s.click("Cancel");
        });
        QCOMPARE(s.view.text(exifrow::Author), QString("Old Name"));
        s.open(photo, [&] {
            QCOMPARE(s.row(exifrow::Author)->currentText(), QString("Old Name"));
            s.click("BatchMode");
            s.typeAuthor("For Every Output");
            s.click("Save");
        });
        QCOMPARE(test::readAll(photo), before);
        QVERIFY(s.view.batchMode());
        QCOMPARE(s.view.batchEdits().at(exifrow::Author), QString("For Every Output"));
    }

    void theWheelScrollsFifteenPixelsPerNotch() {
        Scene s;
        s.window.fill(s.cameraJpeg());
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QWidget* viewport = s.window.scrollBox()->viewport();
        auto wheel = [&](int delta) {
            QWheelEvent e(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &e);
        };
        // Two full notches of 120 give 2 x 15 = 30; the two halves further down make one more
        // step, 45.
        wheel(-120);
        wheel(-120);
        QCOMPARE(s.window.scrollBox()->verticalScrollBar()->value(), 30);
        wheel(-60); // half a notch waits for the other half
        QCOMPARE(s.window.scrollBox()->verticalScrollBar()->value(), 30);
        wheel(-60);
        QCOMPARE(s.window.scrollBox()->verticalScrollBar()->value(), 45);
    }
};

PELLUCOR_APP_TEST_MAIN(ExifWindowTest)
#include "exif_window_qtest.moc"
