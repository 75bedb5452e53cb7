// The whole journey as a person makes it, on the real windows of the program: the welcome
// window adds the demo photos, the editor opens on the text panel, a text watermark is added, the
// batch window runs, and every written photo carries the text. ctest runs it offscreen and, under
// xvfb-run, on the X11 platform.
#include "DemoPhotoCopies.h"
#include "app/AppStartup.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWelcomeForm.h"
#include "app/widgets/SidePanelHost.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"
#include "FileDialogAnswer.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace pellucor;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

} // namespace

class JourneyTest : public QObject {
    Q_OBJECT
private slots:
    void welcomeToEditorToBatchWritesEveryPhotoWithTheText();
};

void JourneyTest::welcomeToEditorToBatchWritesEveryPhotoWithTheText() {
    QTemporaryDir dir;
    AppStartup app;
    QSignalSpy welcomed(&app, &AppStartup::welcomeShown);
    app.start();
    QVERIFY(waitFor([&] { return welcomed.count() > 0; }));
    TWelcomeForm* welcome = app.welcome(app.shownWelcome());
    QVERIFY(QTest::qWaitForWindowExposed(welcome));

    const QString photos = demoCopies(app.folders().programFolder, dir.filePath("photos"));
    const int expected = int(QDir(photos).entryList(QDir::Files).size());
    QVERIFY(expected > 0);
    answerDialog(photos);
    QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton, {}, QPoint(20, 20));

    // The editor opens on the text panel once every thumbnail is made.
    TForm2* editor = app.editorWindow();
    QVERIFY(waitFor([&] { return editor->isVisible(); }));
    QCOMPARE(app.photoList().count(), expected);
    QCOMPARE(app.editing().panel(), SidePanel::Text);
    QVERIFY(QTest::qWaitForWindowExposed(editor));

    QTest::mouseClick(editor->sidePanels()->addTextButton, Qt::LeftButton, {}, QPoint(20, 15));
    QCOMPARE(app.editor().design().layers.size(), size_t(1));
    auto* text = dynamic_cast<TTextLayer*>(app.editor().design().layers.front().get());
    QVERIFY(text);
    text->Color = 0xFFFF00FFu; // magenta ink, easy to find in the outputs
    text->Draw();

    // The batch window: run, answer the completion message, close.
    QString outputFolder;
    int written = 0;
    auto* poll = new QTimer(&app);
    bool started = false;
    QObject::connect(poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
            return;
        }
        if (!modal || modal->objectName() != QLatin1String("TRUN_FORM")) return;
        if (!started) {
            started = true;
            auto* folder = modal->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            folder->setText(dir.filePath("out"));
            outputFolder = folder->text();
            modal->findChild<QCheckBox*>(QStringLiteral("isopenfoldercheck"))->setChecked(false);
            // Clicked from a timer of its own: the run's loop lets this poll go on meanwhile.
            TQorButton* run = modal->findChild<TQorButton*>(QStringLiteral("Runbutton"));
            QTimer::singleShot(0, run, [run] { QTest::mouseClick(run, Qt::LeftButton, {}, QPoint(30, 15)); });
            return;
        }
        written = int(QDir(outputFolder).entryList(QDir::Files).size());
        if (written == expected) static_cast<QDialog*>(modal)->accept();
    });
    poll->start(50);
    QTest::mouseClick(editor->toolButton(TForm2::Tool::Run), Qt::LeftButton, {}, QPoint(30, 20));
    poll->stop();
    QVERIFY(editor->isVisible()); // back after the batch window

    const QStringList outputs = QDir(outputFolder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(outputs.size(), expected);
    for (const QString& name : outputs) {
        const QImage out(outputFolder + QLatin1Char('/') + name);
        QVERIFY2(!out.isNull(), qPrintable(name));
        // The text's magenta ink is on every photo.
        int inked = 0;
        for (int y = 0; y < out.height(); y += 2)
            for (int x = 0; x < out.width(); x += 2) {
                const QRgb c = out.pixel(x, y);
                if (qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 80) ++inked;
            }
        QVERIFY2(inked > 50, qPrintable(name));
    }
}

PELLUCOR_APP_TEST_MAIN(JourneyTest)
#include "journey_qtest.moc"
