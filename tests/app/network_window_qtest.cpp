/*
 * Runs the FTP settings window and the batch window against a local FTP server, following an
 * account from the typed boxes through the settings file to the files that land in the server's
 * folder. Scene holds the server, its home folder, the client's folder and the settings window.
 * Settings are written before the window or application that reads them is made. Modal windows
 * block their caller, so their input is queued on timers beforehand. Widgets are found by object
 * name, which ties the tests to those names.
 */
#include "AppTestMain.h"

#include "app/AppStartup.h"
#include "app/batch/TForm_Network.h"
#include "app/batch/TRUN_FORM.h"
#include "app/widgets/TQorButton.h"
#include "editor/EditorEngine.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "shell/PhotoList.h"
#include "support/LocalServers.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace pellucor;
using pellucor::test::LocalFtpServer;
using pellucor::test::TempDir;

namespace {

// Its 11 characters outnumber the 8-character key of the older-form test, so both branches of the
// scrambling run there.
constexpr const char* kPassword = "s3cret pass";

// dir is the client's side and home the folder served over FTP. The window is declared last and so
// destroyed first, before the prompts it was given.
struct Scene {
    TempDir dir;
    TempDir home;
    test::ScriptedPrompts prompts;
    std::unique_ptr<LocalFtpServer> server;
    std::unique_ptr<TForm_Network> window;

    Scene() {
        // The folders are made before the server starts, so its first listing already has them.
        QDir().mkpath(home.filePath("photos/2026"));
        QDir().mkpath(home.filePath("docs"));
        server = std::make_unique<LocalFtpServer>(home.path(), "alice", kPassword);
    }
    QString settings() const { return dir.filePath("Setup.ini"); }
    // A second call replaces the window with one built from the same settings file, which stands
    // for a restart of the program.
    void make() {
        window = std::make_unique<TForm_Network>(settings(), SecretStore(), std::nullopt, prompts);
    }
    template <class T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Selecting the old text first makes the keys replace it: otherwise the port would be added to
    // the "21" already in the box.
    void type(const char* box, const QString& text) {
        auto* e = find<QLineEdit>(box);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Looks for a plain QWidget, so one helper serves different button classes.
    void click(const char* name) {
        auto* w = find<QWidget>(name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QStringList folders() const {
        QStringList out;
        auto* list = find<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // entry is the text as listed, angle brackets included, such as "<photos>". The mouse events
    // go to the viewport, where item views take them. A failed check here leaves this helper, not
    // the calling test.
    void open(const QString& entry) {
        auto* list = find<QListWidget>("ListBox1");
        const QList<QListWidgetItem*> hits = list->findItems(entry, Qt::MatchExactly);
        QVERIFY2(hits.size() == 1, qPrintable(entry));
        const QPoint at = list->visualItemRect(hits[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Runs the window modally; drive is the person at it.
    void exec(const std::function<void()>& drive) {
        // Queued before exec(), which blocks; the timer fires once the window's own loop runs.
        // With the window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, window.get(), [this, drive] {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            drive();
            // A drive that pressed neither OK nor cancel would otherwise leave exec() waiting for
            // ever.
            if (window->isVisible()) click("cancel_button");
        });
        window->exec();
    }
};

} // namespace

class NetworkWindowTest : public QObject {
    Q_OBJECT
private slots:
    void verifyBrowseAndOkStoreTheAccountWithItsPasswordSealed() {
        Scene s;
        QVERIFY2(s.server->started(), qPrintable(s.server->diagnostics()));
        s.make();
        // No settings file exists yet, so this is the default port.
        QCOMPARE(s.find<QLineEdit>("LabeledEdit2")->text(), QString("21"));
        QCOMPARE(s.find<QLineEdit>("LabeledEdit4")->echoMode(), QLineEdit::Password);
        s.exec([&] {
            QVERIFY(!s.find<QPushButton>("Button4")->isEnabled());
            s.type("LabeledEdit1", "127.0.0.1");
            s.type("LabeledEdit2", s.server->portText());
            s.type("LabeledEdit3", "alice");
            s.type("LabeledEdit4", kPassword);
            s.click("Button3");
            // The listing goes one level deep: "2026" shows up once "<photos>" has been opened.
            QCOMPARE(s.folders(), (QStringList{"<docs>", "<photos>"}));
            QCOMPARE(s.find<QLineEdit>("Edit1")->text(), QString("/"));
            s.open("<photos>");
            QCOMPARE(s.find<QLineEdit>("Edit1")->text(), QString("/photos"));
            QCOMPARE(s.folders(), QStringList{"<2026>"});
            s.click("Button4"); // up
            QCOMPARE(s.find<QLineEdit>("Edit1")->text(), QString("/"));
            // Entered again after going up, so that OK stores "/photos" and not "/".
            s.open("<photos>");
            s.click("OK_button");
        });
        IniFile ini(s.settings());
        QCOMPARE(ini.readString("Setup", "FtpHostname", ""), QString("127.0.0.1"));
        QCOMPARE(ini.readString("Setup", "FtpDir", ""), QString("/photos"));
        const QString stored = ini.readString("Setup", "Ftppassword", "");
        // The prefix marks the sealed form, and the next check makes sure the clear text is not
        // part of the stored value.
        QVERIFY(stored.startsWith(SecretStore::kPrefix));
        QVERIFY(!stored.contains(kPassword));
        // A window made at the next start shows the password in clear.
        s.make();
        // text() returns the real characters although the box's echo mode hides them on screen.
        QCOMPARE(s.find<QLineEdit>("LabeledEdit4")->text(), QString(kPassword));
        QVERIFY(s.prompts.messages.isEmpty());
    }

    void aFailedVerifySaysSoAndCancelKeepsTheBoxesForTheNextRun() {
        Scene s;
        s.make();
        s.exec([&] {
            s.type("LabeledEdit1", "127.0.0.1");
            // A port with no listener makes the connection fail without needing a remote host.
            s.type("LabeledEdit2", QString::number(test::closedPort()));
            s.click("Button3");
            QVERIFY(s.folders().isEmpty());
            QVERIFY(!s.find<QPushButton>("Button4")->isEnabled());
            // Enabled again after the failure, so the person can correct the boxes and retry.
            QVERIFY(s.find<QPushButton>("Button3")->isEnabled());
        });
        QCOMPARE(s.prompts.messages, QStringList{"FTP service connection failed."});
        // Cancel writes nothing, not even an empty settings file, yet account() below still gives
        // what was typed.
        QVERIFY(!QFileInfo::exists(s.settings()));
        QCOMPARE(s.window->account().host, QString("127.0.0.1")); // what the next run uses
    }

    void aBatchWithUploadTickedSendsEveryWrittenFile() {
        Scene s;
        QVERIFY2(s.server->started(), qPrintable(s.server->diagnostics()));
        QDir().mkpath(s.dir.filePath("data"));
        IniFile ini(s.dir.filePath("data/Setup.ini"));
        ini.writeString("Setup", "FtpHostname", "127.0.0.1");
        ini.writeString("Setup", "FtpPort", s.server->portText());
        ini.writeString("Setup", "Ftpusername", "alice");
        ini.writeString("Setup", "FtpDir", "/photos");
        ini.writeString("Setup", "OutputDir", s.dir.filePath("out"));
        // Built directly instead of through make(), because the settings must lie in the data
        // folder that the batch window is given below.
        s.window = std::make_unique<TForm_Network>(s.dir.filePath("data/Setup.ini"), SecretStore(),
                                                   std::nullopt, s.prompts);
        s.type("LabeledEdit4", kPassword); // typed, not stored: the run still uses it
        PhotoList photos;
        photos.makeThumbnails = false;
        QDir().mkpath(s.dir.filePath("photos"));
        for (int i = 0; i < 3; ++i)
            photos.admit(
                test::writePicture(s.dir, QString("photos/p%1.png").arg(i), test::numbered(50, 40), false));
        EditorEngine editor(nullptr);
        editor.photoList = &photos;
        Folders folders{s.dir.filePath("program/"), s.dir.filePath("data/")};
        // Separate from the scene's prompts, so that the count of messages at the end covers the
        // run alone.
        test::ScriptedPrompts runPrompts;
        TRUN_FORM run(editor, photos, folders, runPrompts);
        run.setNetworkForm(s.window.get());
        run.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run));
        run.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(7);
        auto* upload = run.findChild<QCheckBox*>("ISFTP");
        QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
        QVERIFY(upload->isChecked()); // a host is stored: no settings window
        QStringList uploadTexts;
        auto* bar = run.findChild<QProgressBar*>("Gauge1");
        // Gathers the bar's text at each change of value, but just while text is showing, which is
        // how the upload phase is told apart here.
        connect(bar, &QProgressBar::valueChanged, bar, [&] {
            if (bar->isTextVisible()) uploadTexts << bar->text();
        });
        // What the bar says while the completion message is up: nothing of the upload.
        QString barAtMessage = "no message";
        // barAtMessage starts as "no message", so a run that shows none fails the empty check too.
        // A bar left at 40, for instance, would add " at 40" and fail it as well.
        runPrompts.onMessage = [&](const QString&) {
            barAtMessage = bar->isTextVisible() ? bar->text() : QString();
            if (bar->value() != 0) barAtMessage += QString(" at %1").arg(bar->value());
        };
        // Called directly; by the time it returns, the files are written, uploaded and reported,
        // so the checks need no wait.
        run.RunbuttonClick();
        QCOMPARE(barAtMessage, QString());
        QVERIFY(!uploadTexts.isEmpty());
        QVERIFY2(uploadTexts.last().startsWith("Uploading... ") &&
                     uploadTexts.last().endsWith(" % completed"),
                 qPrintable(uploadTexts.last()));
        QVERIFY(!bar->isTextVisible());
        QCOMPARE(QDir(s.home.filePath("photos")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"p0.png", "p1.png", "p2.png"}));
        // Compares bytes, since matching names alone would not reveal a transfer that altered the
        // contents.
        QCOMPARE(test::readAll(s.home.filePath("photos/p1.png")),
                 test::readAll(s.dir.filePath("out/p1.png")));
        QCOMPARE(runPrompts.messages.size(), 1);
        QVERIFY2(
            runPrompts.messages[0].endsWith("3 image(s) has been uploaded successfully, 0 image(s) failed."),
            qPrintable(runPrompts.messages[0]));
    }

    void tickingUploadWithoutAHostOpensTheSettingsAndUnticksWhenStillEmpty() {
        Scene s;
        QDir().mkpath(s.dir.filePath("data"));
        s.window = std::make_unique<TForm_Network>(s.dir.filePath("data/Setup.ini"), SecretStore(),
                                                   std::nullopt, s.prompts);
        PhotoList photos;
        EditorEngine editor(nullptr);
        Folders folders{s.dir.filePath("program/"), s.dir.filePath("data/")};
        TRUN_FORM run(editor, photos, folders, s.prompts);
        run.setNetworkForm(s.window.get());
        run.show();
        bool shown = false;
        // Armed before the click, because ticking the box opens the settings modally and the click
        // does not return until they close. shown stays false if the window was not up.
        QTimer::singleShot(0, s.window.get(), [&] {
            shown = s.window->isVisible();
            s.click("cancel_button");
        });
        auto* upload = run.findChild<QCheckBox*>("ISFTP");
        QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
        QVERIFY(shown);
        QVERIFY(!upload->isChecked());
    }

    void thePasswordStoredInTheOlderFormIsReadWhenTheInstallationGivesItsKey() {
        Scene s;
        QVERIFY2(s.server->started(), qPrintable(s.server->diagnostics()));
        // Both paths end in a slash, as the file names are appended to them directly.
        const Folders folders{s.dir.filePath("program/"), s.dir.filePath("data/")};
        QDir().mkpath(folders.programFolder);
        QDir().mkpath(folders.dataFolder);
        IniFile config(folders.programFolder + "pellucor.conf");
        const QString key = "ABCDEFGH";
        config.writeString("FtpLegacyPassword", "Key", key);
        config.writeString("FtpLegacyPassword", "Fallback", "!");
        // The older form: "P", then each character exclusive-or'ed with the key's character at its
        // 1-based position while that is below the key's length, else with the fallback.
        QString scrambled = "P";
        const QString clear = kPassword;
        // Indexes 0 to 6 use the key and 7 to 10 the fallback, so the key's last letter goes
        // unused. The first character, s (0x73), with A (0x41) gives 0x32, the digit 2, so the
        // stored text begins "P2".
        for (int i = 0; i < clear.size(); ++i)
            scrambled += QChar(clear[i].unicode() ^ (i + 1 < key.size() ? key[i] : QChar('!')).unicode());
        IniFile ini(folders.dataFolder + "Setup.ini");
        ini.writeString("Setup", "FtpHostname", "127.0.0.1");
        ini.writeString("Setup", "FtpPort", s.server->portText());
        ini.writeString("Setup", "Ftpusername", "alice");
        ini.writeString("Setup", "FtpDir", "/photos");
        ini.writeString("Setup", "Ftppassword", scrambled);
        ini.writeString("Setup", "OutputDir", s.dir.filePath("out"));
        ini.writeString("Setup", "OutputFormat", "7");

        AppStartup app;
        // Comes before create(), so that the application starts out on the temporary folders and
        // finds the two files written above.
        app.useFolders(folders);
        app.create();
        QDir().mkpath(s.dir.filePath("photos"));
        for (int i = 0; i < 2; ++i)
            QVERIFY(app.photoList().admit(
                test::writePicture(s.dir, QString("photos/p%1.png").arg(i), test::numbered(50, 40), false)));
        app.photoList().waitForThumbnails();
        QStringList messages;
        QTimer answer;
        // Real message boxes appear here, not scripted prompts. The timer repeats because a run
        // may raise more than one; their texts are kept in order, and the last must be the upload
        // summary.
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->accept();
            }
        });
        answer.start(20);
        TRUN_FORM* run = app.batchWindow();
        run->show();
        QVERIFY(QTest::qWaitForWindowExposed(run));
        // The FTP settings window, opened from the batch window, shows the password.
        QString shown;
        // Runs inside the settings window's modal loop, reads the box and rejects the window so
        // that the click below can return.
        QTimer::singleShot(0, app.networkWindow(), [&] {
            shown = app.networkWindow()->findChild<QLineEdit*>("LabeledEdit4")->text();
            app.networkWindow()->reject();
        });
        auto* settings = run->findChild<QWidget*>("QorButton5");
        QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
        QCOMPARE(shown, clear);
        // And a run uploads with it.
        auto* upload = run->findChild<QCheckBox*>("ISFTP");
        QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
        // The tick stays because a host is stored; without one, the settings window would open
        // instead.
        QVERIFY(upload->isChecked());
        run->RunbuttonClick();
        QCOMPARE(QDir(s.home.filePath("photos")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"p0.png", "p1.png"}));
        // On failure the joined texts of the message boxes are printed, which shows what the run
        // reported instead.
        QVERIFY2(!messages.isEmpty() && messages.last().endsWith(
                                            "2 image(s) has been uploaded successfully, 0 image(s) failed."),
                 qPrintable(messages.join(" | ")));
        run->hide();
    }
};

PELLUCOR_APP_TEST_MAIN(NetworkWindowTest)
#include "network_window_qtest.moc"
