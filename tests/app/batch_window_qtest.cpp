/*
 * Drives the batch window by mouse and keyboard on real files in a temporary folder, then judges
 * it by the written files, the stored settings and the message boxes. Each test builds its own
 * Scene with photos, editor and window, and a BoxAnswerer that must exist before the run, because
 * an open message box would otherwise wait for ever. The click on the run button returns only when
 * the run is over, so checks can follow it directly. Whatever has to happen during a run is
 * therefore hooked up beforehand, through a signal or a timer.
 */
#include "AppTestMain.h"

#include "app/batch/TRUN_FORM.h"
#include "app/shell/MessageBoxPrompts.h"
#include "app/widgets/TQorButton.h"
#include "batch/BatchRun.h"
#include "batch/DesignSnapshot.h"
#include "batch/FileManager.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QtEndian>

#include <deque>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// Answers every message box that comes up: records its text and presses the button given for its
// icon (warnings are the overwrite question), OK otherwise.
class BoxAnswerer : public QObject {
public:
    // The text of each answered box, in the order the boxes came up.
    QStringList texts;
    // Runs parallel to texts: the same index belongs to the same box.
    QList<QMessageBox::StandardButtons> buttons;
    // Used up from the front, one for each warning. Once it is empty, warnings get Yes.
    std::deque<QMessageBox::StandardButton> warningAnswers;
    BoxAnswerer() {
        // Polling works because a modal box runs an event loop of its own, in which this timer
        // goes on firing while the code that opened the box waits.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            // Recorded before the click, which closes the box.
            texts << box->text();
            buttons << box->standardButtons();
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (box->icon() == QMessageBox::Warning) {
                answer = warningAnswers.empty() ? QMessageBox::Yes : warningAnswers.front();
                if (!warningAnswers.empty()) warningAnswers.pop_front();
            }
            // The answer must be one of the buttons the box shows, since button() returns null for
            // any other.
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        m_timer.start();
    }

private:
    // Owned by the answerer, so the polling ends with it.
    QTimer m_timer;
};

// Keeps the paths the window wants shown, so no file manager opens during a test. Both calls fill
// the same list, which tells what was asked for but not by which call. The properties callback is
// dropped without being called.
struct RecordingFiles : FileManager {
    QStringList items;
    void showItem(const QString& p) override { items << p; }
    void openFolder(const QString& p) override { items << p; }
    void showItemProperties(const QString&, std::function<void()>) override {}
};

// Four photos, a design with a text layer, and the window over them.
struct Scene {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // window goes before the editor, photos, folders and prompts it was given, and the folder on
    // disk goes last.
    TempDir dir;
    MessageBoxPrompts prompts;
    EditorEngine editor{nullptr};
    PhotoList photos;
    Folders folders;
    RecordingFiles files;
    std::unique_ptr<TRUN_FORM> window;

    explicit Scene(int count = 4) {
        photos.makeThumbnails = false;
        editor.photoList = &photos;
        // Like the pointer above, this ties the editor to this very Scene, which must stay where
        // it was made.
        editor.photoCount = [this] { return photos.count(); };
        QDir().mkpath(dir.filePath("photos"));
        for (int i = 0; i < count; ++i) {
            // Even photos are JPEG and odd ones PNG, and each is 10 pixels wider than the one
            // before: p0.jpg is 120 wide, p1.png 130, p2.jpg 140. The tests rely on these names
            // and sizes.
            const QString name = QString("photos/p%1.%2").arg(i).arg(i % 2 ? "png" : "jpg");
            photos.admit(test::writePicture(dir, name, test::numbered(120 + 10 * i, 90), false));
        }
        // Needs at least one photo, so count must not be 0.
        editor.showpic(photos.at(0).path);
        auto text = std::make_unique<TTextLayer>(QStringList{"Pellucor"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->ttfc.Size = 20;
        text->SetSize();
        text->AutoCalcSize();
        // The layer is set up completely before this, because text is empty after the move.
        editor.design().layers.push_back(std::move(text));
        // Takes a snapshot of the design and loads it back into the same editor, so the tests
        // start from a loaded design.
        DesignSnapshot(editor, dir.filePath("Temp")).loadInto(editor);
        folders.dataFolder = dir.filePath("data/");
        folders.programFolder = dir.filePath("program/");
        QDir().mkpath(folders.dataFolder);
        // Stored before the window is made: no test enters an output folder, yet all of them look
        // for their files in "out".
        IniFile(settings()).writeString("Setup", "OutputDir", dir.filePath("out"));
        window = std::make_unique<TRUN_FORM>(editor, photos, folders, prompts);
        window->setFileManager(&files);
        // More than one worker, so photos can be rendered ahead of their turn. The tests on order
        // and on stopping depend on that.
        window->setWorkers(2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QString settings() const { return folders.dataFolder + "Setup.ini"; }
    // Gives null when no child has both this object name and this type.
    template <class T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // The index is the position in the format list. The tests use 1 for JPEG, 2 for GIF, 3 for
    // BMP, 4 for TGA, 5 for TIFF, 7 for PNG and 8 for ICO.
    void chooseFormat(int index) { find<QComboBox>("ComboBox1")->setCurrentIndex(index); }
    void click(const char* name) {
        auto* w = find<QWidget>(name);
        // A failed check leaves this function before the null widget is used, but the calling test
        // goes on with the failure recorded.
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // The same button starts and stops: pressed while a run is going on, it asks for a stop.
    void run() { click("Runbutton"); }
    // Hidden files are included so that temporary files left in the folder would show up, and
    // sorting by name makes the lists comparable.
    QStringList outputs(const QString& folder = "out") const {
        return QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray bytes(const QString& name) const { return test::readAll(dir.filePath("out/" + name)); }
};

// Reads two bytes, low byte first, at any offset. The caller must make sure that at + 1 lies
// inside the array.
quint16 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

// Qt Test runs each private slot as a separate test. A failed QVERIFY or QCOMPARE returns only
// from the function or lambda it stands in, which matters for the checks made inside callbacks
// below.
class BatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aRunWritesWhatASingleRunWritesAndStoresTheChoices() {
        Scene s;
        BoxAnswerer boxes;
        // The sample photo is the list's third photo.
        s.editor.currentPhotoIndex = 2;
        QVERIFY(s.editor.showpic(s.photos.at(2).path));
        s.chooseFormat(7);
        QVERIFY(s.find<QGroupBox>("jpeg_setup")->isHidden()); // PNG has no options
        s.run();
        QCOMPARE(s.outputs(), (QStringList{"p0.png", "p1.png", "p2.png", "p3.png"}));
        QCOMPARE(boxes.texts,
                 QStringList{
                     "4 task(s) has been completed, please click the button below to open output folder."});
        // The editor still shows its sample photo, the one its current photo index names (what
        // the path label and the EXIF window follow), not the run's last photo.
        QCOMPARE(s.editor.loadedPath(), s.photos.at(2).path);
        QCOMPARE(s.editor.currentPhotoIndex, 2);
        // The third photo is 120 + 10 * 2 = 140 wide, which tells it apart from the run's last
        // photo at 150.
        QCOMPARE(s.editor.shownPhoto().size(), QSize(140, 90));
        // The same photos through one sequential run give the same bytes.
        BatchRun single(s.editor, s.photos, s.prompts);
        BatchInputs inputs;
        // A folder of its own, so the second run meets no existing files and both results can be
        // compared.
        inputs.outputFolder = s.dir.filePath("single");
        inputs.formatIndex = 7;
        inputs.preview = false;
        single.showsCompletionMessage = false;
        single.run(inputs, {});
        for (const QString& name : s.outputs())
            QCOMPARE(s.bytes(name), test::readAll(s.dir.filePath("single/" + name)));
        // Read from the file afresh, which shows that the choices were written to disk and are not
        // just held by the window.
        IniFile ini(s.settings());
        QCOMPARE(ini.readString("Setup", "OutputFormat", ""), QString("7"));
        QCOMPARE(ini.readString("Setup", "OutputDir", ""), s.dir.filePath("out"));
        // The preview shows the last photo: not all black.
        const QImage shown = s.window->previewPicture();
        QVERIFY(shown.pixel(shown.width() / 2, shown.height() / 2) != qRgb(0, 0, 0));
        // The controls locked for the run are free again.
        QVERIFY(s.find<QComboBox>("ComboBox1")->isEnabled());
    }

    void theOverwriteQuestionIsAnsweredInListOrder() {
        struct Case {
            std::deque<QMessageBox::StandardButton> answers;
            QStringList replaced;
            int questions;
        };
        // Yes to all settles every file with one question. In the second row each file is asked
        // about and only the first and last are replaced. In the third, Cancel at p1 ends the run,
        // so p2 and p3 are never asked about and keep their old content.
        const std::vector<Case> cases = {
            {{QMessageBox::YesToAll}, {"p0.png", "p1.png", "p2.png", "p3.png"}, 1},
            {{QMessageBox::Yes, QMessageBox::No, QMessageBox::No, QMessageBox::Yes}, {"p0.png", "p3.png"}, 4},
            {{QMessageBox::Yes, QMessageBox::Cancel}, {"p0.png"}, 2},
        };
        for (const Case& c : cases) {
            Scene s;
            for (int i = 0; i < 4; ++i)
                s.dir.write(QString("out/p%1.png").arg(i), "old");
            BoxAnswerer boxes;
            boxes.warningAnswers = c.answers;
            s.chooseFormat(7);
            s.run();
            QStringList replaced;
            for (const QString& name : s.outputs())
                if (s.bytes(name) != "old") replaced << name;
            QCOMPARE(replaced, c.replaced);
            QCOMPARE(s.outputs().size(), 4); // nothing rendered ahead is left behind
            // The answerer records other boxes too, such as the completion message, so only the
            // overwrite questions are counted.
            const QStringList questions = boxes.texts.filter("already exist,overwrite currently file?");
            QCOMPARE(questions.size(), c.questions);
            QCOMPARE(questions.first(), QString("p0.png\nalready exist,overwrite currently file?"));
            QCOMPARE(boxes.buttons.first(),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll);
        }
    }

    void runDuringARunStopsAfterThePhotoInProgress() {
        Scene s(5);
        BoxAnswerer boxes;
        s.chooseFormat(1);
        auto* bar = s.find<QProgressBar>("Gauge1");
        bool clicked = false;
        QList<bool> enabledDuringRun;
        // The gauge reaches 3 when the third photo begins, which lets the test act at a known
        // point inside the run.
        connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
            if (value != 3 || clicked) return;
            // Set before the wait below, which lets events through and could bring this handler up
            // again.
            clicked = true;
            enabledDuringRun = {
                s.find<QWidget>("ComboBox1")->isEnabled(), s.find<QWidget>("Edit1")->isEnabled(),
                s.find<QWidget>("jpeg_setup")->isEnabled(), s.find<QWidget>("PREVIEWcheck")->isEnabled(),
                s.find<QWidget>("ISFTP")->isEnabled()};
            // Past the double-click interval, so the press is a Stop of its own.
            QTest::qWait(QApplication::doubleClickInterval());
            s.run(); // the photo in progress (the third) is written, nothing after it
        });
        s.run();
        QVERIFY(clicked);
        // The format, the field Edit1 and the option group are locked during a run, while the
        // preview and ISFTP boxes stay usable.
        QCOMPARE(enabledDuringRun, (QList<bool>{false, false, false, true, true}));
        QCOMPARE(s.outputs(), (QStringList{"p0.jpg", "p1.jpg", "p2.jpg"}));
        // The photo in progress when the stop comes is written but not counted: three files, yet 2
        // in the message.
        QCOMPARE(boxes.texts,
                 QStringList{
                     "2 task(s) has been completed, please click the button below to open output folder."});
        QVERIFY(!s.window->running());
    }

    void aDoubleClickOnStartRunsToTheEnd() {
        Scene s(5);
        BoxAnswerer boxes;
        s.chooseFormat(7);
        // The double click's second press comes as soon as the run lets events through.
        QElapsedTimer sinceFirst;
        qint64 second = -1;
        // Queued before the run starts, so it fires at the first moment the run handles events,
        // which is when a real second press would arrive.
        QTimer::singleShot(0, s.window.get(), [&] {
            QVERIFY(s.window->running());
            second = sinceFirst.elapsed();
            s.run();
        });
        sinceFirst.start();
        s.run();
        // On a slow machine the second press falls outside the double-click interval and is a real
        // Stop, so the outcome would say nothing about double clicks.
        if (second >= QApplication::doubleClickInterval())
            QSKIP("the run let events through only after the double-click interval");
        QVERIFY(!s.window->running());
        QCOMPARE(s.outputs(), (QStringList{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"}));
        QCOMPARE(boxes.texts,
                 QStringList{
                     "5 task(s) has been completed, please click the button below to open output folder."});
    }

    void closingDuringARunAsksThenStopsAndCloses() {
        Scene s(5);
        BoxAnswerer boxes; // answers Yes to "Stop it and close the window?"
        s.chooseFormat(7);
        auto* bar = s.find<QProgressBar>("Gauge1");
        bool closed = false;
        connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
            if (value != 2 || closed) return;
            // Set first, because close() brings up a question whose event loop lets this handler
            // be called again.
            closed = true;
            QVERIFY(!s.window->close()); // refused while the photo in progress is finished
            QVERIFY(s.window->isVisible());
        });
        s.run();
        QVERIFY(closed);
        // The question comes first. The run then finishes its second photo and reports 1 task,
        // without counting the photo during which it was stopped.
        QCOMPARE(boxes.texts,
                 (QStringList{
                     "A batch is running.\nStop it and close the window?",
                     "1 task(s) has been completed, please click the button below to open output folder."}));
        QCOMPARE(s.outputs(), (QStringList{"p0.png", "p1.png"}));
        // The close refused earlier is carried out by the window itself once the run has ended.
        QVERIFY(!s.window->isVisible());
    }

    void eachOptionGroupReachesTheWrittenFile() {
        // One row for each option: the format, the controls to click, and a check that gets both
        // the file's bytes and its path, since some options show in the header and others only
        // after decoding.
        struct Case {
            const char* what;
            int format;
            std::vector<const char*> clicks; // controls clicked before the run
            std::function<void(const QByteArray& bytes, const QString& path)> check;
        };
        // The byte checks read fixed header fields: the bits per pixel of a BMP at 28, the image
        // type of a TGA at 2, the width of the first ICO entry at 6, and the colour table size of
        // a GIF in the low three bits at 10, where 0 means two colours. TIFF is decoded instead,
        // and its compression 5 is LZW.
        const std::vector<Case> cases = {
            {"BMP 256 colours",
             3,
             {"bmp_256"},
             [](const QByteArray& b, const QString&) { QCOMPARE(le16(b, 28), 8); }},
            {"BMP 16 colours",
             3,
             {"bmp_16"},
             [](const QByteArray& b, const QString&) { QCOMPARE(le16(b, 28), 4); }},
            {"BMP default", 3, {}, [](const QByteArray& b, const QString&) { QCOMPARE(le16(b, 28), 24); }},
            {"TGA run-length",
             4,
             {"tga_comession"},
             [](const QByteArray& b, const QString&) { QCOMPARE(int(b[2]), 10); }},
            {"TGA plain", 4, {}, [](const QByteArray& b, const QString&) { QCOMPARE(int(b[2]), 2); }},
            {"TIFF LZW",
             5,
             {},
             [](const QByteArray&, const QString& p) { QCOMPARE(decode(p).params.tiffCompression, 5); }},
            {"ICO 64",
             8,
             {"ico_size_64"},
             [](const QByteArray& b, const QString&) { QCOMPARE(int(quint8(b[6])), 64); }},
            {"ICO default 32",
             8,
             {},
             [](const QByteArray& b, const QString&) { QCOMPARE(int(quint8(b[6])), 32); }},
            {"GIF monochrome",
             2,
             {"gif_bw"},
             [](const QByteArray& b, const QString&) { QCOMPARE(int(quint8(b[10]) & 7), 0); }},
            {"PNG with a new DPI",
             7,
             {"newdpicheck"},
             [](const QByteArray&, const QString& p) { QCOMPARE(qRound(probe(p).dpiX), 300); }},
        };
        for (const Case& c : cases) {
            Scene s(1);
            BoxAnswerer boxes;
            s.chooseFormat(c.format);
            // Indexed by the format, with an empty name for formats without a group of options. A
            // new format in the cases needs an entry here.
            const QString group =
                QString::fromLatin1(std::array{"", "jpeg_setup", "gif_setup", "bmp_setup", "tga_setup",
                                               "TIF_SETUP", "", "", "ICO_SETUP"}[size_t(c.format)]);
            // The group has to be on screen before its controls can be clicked.
            if (!group.isEmpty()) QVERIFY2(s.find<QGroupBox>(group.toLatin1())->isVisible(), c.what);
            for (const char* name : c.clicks)
                s.click(name);
            // A list entry cannot be chosen by the plain click used for the other options, so the
            // TIFF compression is set here: entry 1 is the one expected to give LZW.
            if (c.format == 5) s.find<QComboBox>("TIF_COMBOBOX1")->setCurrentIndex(1);
            // The row is recognised by the word DPI in its description, so renaming it would skip
            // this step.
            if (QString(c.what).contains("DPI")) {
                // The box is usable because the row's click on newdpicheck has already been made.
                QVERIFY(s.find<QSpinBox>("new_dpi")->isEnabled());
                s.find<QSpinBox>("new_dpi")->setValue(300);
            }
            s.run();
            const QStringList out = s.outputs();
            QVERIFY2(out.size() == 1, c.what);
            c.check(s.bytes(out[0]), s.dir.filePath("out/" + out[0]));
            // The check runs in a lambda and a failure there only leaves the lambda, so the row is
            // named here to show where the loop was.
            if (QTest::currentTestFailed()) qWarning() << c.what;
        }
    }

    void theJpegQualityChangesTheFile() {
        qint64 sizes[2];
        for (int k : {0, 1}) {
            // Both rounds encode the same picture, so the quality is the only difference between
            // the two sizes.
            Scene s(1);
            BoxAnswerer boxes;
            s.chooseFormat(1);
            auto* slider = s.find<QSlider>("jpeg_quality");
            slider->setFocus();
            QTest::keyClick(slider, k ? Qt::Key_End : Qt::Key_Home); // 100 or 1
            QCOMPARE(s.window->findChild<QLabel*>("jpeg_quality_label")->text(),
                     k ? QString("Quality : 100") : QString("Quality : 1"));
            s.run();
            sizes[k] = QFileInfo(s.dir.filePath("out/p0.jpg")).size();
        }
        QVERIFY2(sizes[1] > sizes[0], qPrintable(QString("%1 vs %2").arg(sizes[0]).arg(sizes[1])));
    }

    void theDpiBoxIsReadForEachPhotoWhileARunGoesOn() {
        Scene s(5);
        BoxAnswerer boxes;
        s.window->setWorkers(1); // at most two photos are rendered ahead of their turn
        s.chooseFormat(7);
        s.click("newdpicheck");
        auto* dpi = s.find<QSpinBox>("new_dpi");
        // Replaces the whole value as a person would: the old text is selected, typed over and
        // confirmed with Enter.
        auto typeDpi = [dpi](const QString& value) {
            dpi->setFocus();
            dpi->selectAll();
            QTest::keyClicks(dpi, value);
            QTest::keyClick(dpi, Qt::Key_Enter);
        };
        typeDpi("150");
        QCOMPARE(dpi->value(), 150);
        // Typed once the first photo is in: the photos from the fourth on were not yet begun.
        connect(s.window.get(), &TRUN_FORM::photoCommitted, dpi, [&](int photo) {
            if (photo != 0) return;
            // The DPI box stays usable during a run, unlike the format list.
            QVERIFY(dpi->isEnabled());
            typeDpi("300");
        });
        s.run();
        QCOMPARE(s.outputs().size(), 5);
        // Rounded because PNG stores whole pixels per metre: 150 dpi is about 5906, which does not
        // convert back to exactly 150. The second and third photos are not checked, as they may
        // have been started with either value.
        QCOMPARE(qRound(probe(s.dir.filePath("out/p0.png")).dpiX), 150);
        QCOMPARE(qRound(probe(s.dir.filePath("out/p3.png")).dpiX), 300);
        QCOMPARE(qRound(probe(s.dir.filePath("out/p4.png")).dpiX), 300);
    }

    void keepingTheJpegCompressionGreysTheQualityAndKeepsThePhotosTables() {
        auto tables = [](const QByteArray& jpeg) { // the DQT segments before the first scan
            QByteArray out;
            // Starts behind the two-byte start marker and goes from segment to segment. It ends at
            // the start of scan (0xDA), at a byte that is not a marker, or when fewer than four
            // bytes are left.
            for (qsizetype at = 2;
                 at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA;) {
                // The length is stored high byte first and counts its own two bytes but not the
                // marker's two, hence the + 2 below: a length of 67 means 69 bytes in all.
                const int length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
                if (uchar(jpeg[at + 1]) == 0xDB) out += jpeg.mid(at, length + 2);
                at += length + 2;
            }
            return out;
        };
        Scene s(1);
        BoxAnswerer boxes;
        s.chooseFormat(1);
        auto* keep = s.find<QCheckBox>("keepJpegCompression");
        auto* slider = s.find<QSlider>("jpeg_quality");
        QVERIFY(keep && !keep->isChecked() && slider->isEnabled());
        QCOMPARE(keep->toolTip(),
                 QString("Keep the photo's own compression (only the watermarked area is encoded again)"));
        s.click("keepJpegCompression");
        QVERIFY(keep->isChecked());
        QVERIFY(!slider->isEnabled());
        s.run();
        const QByteArray source = test::readAll(s.photos.at(0).path);
        // Without this, two empty results would compare as equal and the next check would prove
        // nothing.
        QVERIFY(!tables(source).isEmpty());
        QCOMPARE(tables(s.bytes("p0.jpg")), tables(source)); // not the slider's quality 98
        // The choice stays with the window, as the other options do.
        s.window->hide();
        s.window->show();
        QVERIFY(keep->isChecked());
        QVERIFY(!slider->isEnabled());
        // Clearing the box gives the slider back.
        s.click("keepJpegCompression");
        QVERIFY(slider->isEnabled());
    }

    void openFolderWhenDoneShowsTheLastOutputInsteadOfTheMessage() {
        Scene s(2);
        BoxAnswerer boxes;
        s.chooseFormat(7);
        s.click("isopenfoldercheck");
        s.run();
        // No box at all may appear: the option replaces the completion message.
        QVERIFY(boxes.texts.isEmpty());
        // Only the last of the two outputs is shown, not one for each photo.
        QCOMPARE(s.files.items, QStringList{s.dir.filePath("out/p1.png")});
    }
};

// The macro supplies main, which sets up the temporary home before Qt starts. The .moc file is
// included after it because a Q_OBJECT class declared in a source file needs its generated code in
// the same file.
PELLUCOR_APP_TEST_MAIN(BatchWindowTest)
#include "batch_window_qtest.moc"
