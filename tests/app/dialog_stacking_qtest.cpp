// Dialogs open above the window that waits for them and take the focus, as a window manager
// stacks them: the FTP settings window opened from the batch window (which stays on top while the
// editor is hidden), the question "Stop it and close the window?" and the completion message
// that follows the stop. The stacking is read back from the X server the way a desktop reads it
// (xprop: _NET_CLIENT_LIST_STACKING, bottom to top, and _NET_ACTIVE_WINDOW). ctest runs it under
// xvfb-run with openbox (tests/app/with-window-manager.sh); on any other platform it is skipped.
#include "DemoPhotoCopies.h"
#include "app/AppStartup.h"
#include "app/batch/TForm_Network.h"
#include "app/batch/TRUN_FORM.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWelcomeForm.h"
#include "app/widgets/DialogOwner.h"
#include "app/widgets/TQorButton.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"
#include "FileDialogAnswer.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

// The window ids a root property lists ("... window id # 0x400007, 0x600003").
QList<quint64> rootWindows(const char* property) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(5000)) return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<quint64> ids;
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    if (hash < 0) return ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out, hash); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

bool windowManagerRuns() {
    return !rootWindows("_NET_SUPPORTING_WM_CHECK").isEmpty();
}

// How a dialog stands against the window it belongs to, as the window manager sees it.
struct Stacking {
    int dialog = -1; // places in _NET_CLIENT_LIST_STACKING, bottom = 0
    int owner = -1;
    bool focused = false;
    bool good() const { return dialog >= 0 && owner >= 0 && dialog > owner && focused; }
    QString describe() const {
        return QStringLiteral("dialog at %1, its window at %2 (bottom = 0), dialog %3 the focus")
            .arg(dialog)
            .arg(owner)
            .arg(focused ? QStringLiteral("has") : QStringLiteral("has not"));
    }
};

Stacking stacking(QWidget* dialog, QWidget* owner) {
    const QList<quint64> order = rootWindows("_NET_CLIENT_LIST_STACKING");
    const QList<quint64> active = rootWindows("_NET_ACTIVE_WINDOW");
    Stacking s;
    s.dialog = int(order.indexOf(quint64(dialog->winId())));
    s.owner = int(order.indexOf(quint64(owner->winId())));
    s.focused = !active.isEmpty() && active.first() == quint64(dialog->winId());
    return s;
}

// The window manager maps, stacks and focuses a new window a moment after the program shows it.
Stacking settledStacking(QWidget* dialog, QWidget* owner) {
    Stacking s;
    QElapsedTimer t;
    t.start();
    do {
        s = stacking(dialog, owner);
        if (s.good()) break;
        QTest::qWait(50);
    } while (t.elapsed() < 10000);
    return s;
}

} // namespace

class DialogStackingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aHiddenWindowNeverOwnsADialog();
    void dialogsOfTheBatchWindowOpenAboveItWithTheFocus();
};

void DialogStackingTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (ctest's app_dialog_stacking_xcb)");
    if (!windowManagerRuns()) QSKIP("no window manager runs on this display");
}

void DialogStackingTest::aHiddenWindowNeverOwnsADialog() {
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("hidden"));
    hidden.winId();
    QDialog waiting(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    waiting.resize(300, 200);
    waiting.show();
    QVERIFY(QTest::qWaitForWindowActive(&waiting));
    QCOMPARE(dialogOwner(&hidden), &waiting);

    // A message box whose caller names the hidden window still opens over the visible one.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Pellucor"), QStringLiteral("Done."),
                    QMessageBox::Ok, dialogOwner(&hidden));
    box.show();
    const Stacking s = settledStacking(&box, &waiting);
    QVERIFY2(s.good(), qPrintable(s.describe()));
}

void DialogStackingTest::dialogsOfTheBatchWindowOpenAboveItWithTheFocus() {
    QTemporaryDir dir;
    AppStartup app;
    QSignalSpy welcomed(&app, &AppStartup::welcomeShown);
    app.start();
    QVERIFY(waitFor([&] { return welcomed.count() > 0; }));
    TWelcomeForm* welcome = app.welcome(app.shownWelcome());
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    const QString photos = demoCopies(app.folders().programFolder, dir.filePath("photos"));
    QVERIFY2(QDir(photos).entryList(QDir::Files).size() >= 2, "the run is stopped after its second photo");
    answerDialog(photos);
    QTest::mouseClick(welcome->addFolderButton(), Qt::LeftButton, {}, QPoint(20, 20));
    TForm2* editor = app.editorWindow();
    QVERIFY(waitFor([&] { return editor->isVisible(); }));
    QVERIFY(app.photoList().count() > 0);

    TRUN_FORM* run = app.batchWindow();
    TForm_Network* network = app.networkWindow();
    // A photo written and counted: the person closes the batch window while the run goes on.
    bool closed = false;
    connect(run, &TRUN_FORM::photoCommitted, run, [&](int photo) {
        if (closed || photo < 1) return;
        closed = true;
        run->close();
    });

    enum class Step { Batch, Ftp, Start, StopQuestion, Completion, Done };
    Step step = Step::Batch;
    Stacking ftp, question, completion;
    auto* poll = new QTimer(&app);
    connect(poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        switch (step) {
        case Step::Batch:
            if (modal != run || !run->isVisible()) return;
            run->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(dir.filePath("out"));
            run->findChild<QCheckBox*>(QStringLiteral("isopenfoldercheck"))->setChecked(false);
            step = Step::Ftp;
            QTimer::singleShot(0, run, [run] {
                QTest::mouseClick(run->findChild<TQorButton*>(QStringLiteral("QorButton5")), Qt::LeftButton,
                                  {}, QPoint(20, 10));
            });
            return;
        case Step::Ftp:
            if (modal != network || !network->isVisible()) return;
            poll->stop(); // the checks below wait while events run
            ftp = settledStacking(network, run);
            step = Step::Start;
            network->reject();
            poll->start();
            return;
        case Step::Start:
            if (modal != run) return;
            step = Step::StopQuestion;
            QTimer::singleShot(0, run, [run] {
                QTest::mouseClick(run->findChild<TQorButton*>(QStringLiteral("Runbutton")), Qt::LeftButton,
                                  {}, QPoint(30, 15));
            });
            return;
        case Step::StopQuestion:
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                poll->stop();
                question = settledStacking(box, run);
                step = Step::Completion;
                box->button(QMessageBox::Yes)->click();
                poll->start();
            }
            return;
        case Step::Completion:
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                poll->stop();
                completion = settledStacking(box, run);
                step = Step::Done;
                box->accept();
                poll->start();
            }
            return;
        case Step::Done:
            return;
        }
    });
    poll->start(50);
    QTest::mouseClick(editor->toolButton(TForm2::Tool::Run), Qt::LeftButton, {}, QPoint(30, 20));
    poll->stop();

    QCOMPARE(step, Step::Done);
    QVERIFY2(ftp.good(), qPrintable(QStringLiteral("FTP settings: ") + ftp.describe()));
    QVERIFY2(question.good(), qPrintable(QStringLiteral("stop question: ") + question.describe()));
    QVERIFY2(completion.good(), qPrintable(QStringLiteral("completion message: ") + completion.describe()));
    QVERIFY(!run->isVisible());
    QVERIFY(editor->isVisible());
}

PELLUCOR_APP_TEST_MAIN(DialogStackingTest)
#include "dialog_stacking_qtest.moc"
