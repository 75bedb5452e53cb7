/*
 * Runs the update check against local servers and compares what the user gets to read. The
 * table-driven cases hand an UpdateRunner scripted prompts and a loopback address, and wait for
 * the check before they look at the messages. The later cases keep a server silent to show that
 * the event loop goes on, and start the whole application to see where the date is stored and that
 * a click on the update button brings up the message box. All of it runs under a German locale,
 * because the version text is written with a decimal point.
 */
#include "app/AppStartup.h"
#include "app/periphery/UpdateRunner.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/TQorButton.h"
#include "periphery/UpdateCheck.h"
#include "shell/MainWindowLayout.h"
#include "shell/Settings.h"
#include "support/LocalServers.h"
#include "support/ScriptedPrompts.h"

#include "AppTestMain.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

using pellucor::test::LocalHttpServer;
using pellucor::test::ScriptedPrompts;

namespace {

// The person at these windows writes decimals with a comma: set before Qt reads the user's locale.
const bool kCommaDecimalUser = [] {
    // The last argument replaces a value already in the environment, so the locale of the machine
    // cannot win; LC_ALL also takes precedence over LANG.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    return true;
}();

// Returns the folder to serve, with body stored as update/pl.txt below it. The caller has to keep
// root alive as long as the server, since QTemporaryDir removes its folder when it is destroyed.
QString serveUpdateFile(QTemporaryDir& root, const QByteArray& body) {
    QDir(root.path()).mkpath("update");
    QFile f(root.filePath("update/pl.txt"));
    if (f.open(QIODevice::WriteOnly)) f.write(body);
    return root.path();
}

} // namespace

class UpdateRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void newerSameAndUnreachable_data();
    void newerSameAndUnreachable();
    void windowKeepsRunningDuringTheCheck();
    void dailyTriggerWritesOnlyTheTemporarySettings();
    void aCommaDecimalUserIsToldOfANewerVersion();
};

void UpdateRunnerTest::newerSameAndUnreachable_data() {
    QTest::addColumn<QByteArray>("body"); // empty: no server
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("messages");
    // The version stands on the first line and the message runs up to <link>; the expected texts
    // show that neither the link nor what follows it reaches the user.
    const QByteArray newer = "9.0\nVersion 9.0 is out.<link>the page<download>ignored";
    QTest::newRow("newer, from the button") << newer << false << QStringList{"Version 9.0 is out."};
    QTest::newRow("newer, daily") << newer << true << QStringList{"Version 9.0 is out."};
    QTest::newRow("same, from the button")
        << QByteArray("8.3\nnothing") << false << QStringList{QString::fromLatin1(pellucor::kUpdateLatest)};
    // The automatic flag silences the outcomes without news: the same version and an unreachable
    // server give a message after a button press but none in the daily check.
    QTest::newRow("same, daily") << QByteArray("8.3\nnothing") << true << QStringList{};
    QTest::newRow("unreachable, from the button")
        << QByteArray() << false << QStringList{QString::fromLatin1(pellucor::kUpdateNoData)};
    QTest::newRow("unreachable, daily") << QByteArray() << true << QStringList{};
}

void UpdateRunnerTest::newerSameAndUnreachable() {
    QFETCH(QByteArray, body);
    QFETCH(bool, automatic);
    QFETCH(QStringList, messages);
    QTemporaryDir root;
    // Declared after root, so it is destroyed before the folder it serves, and outside the if, so
    // that it lives until the check has ended.
    std::unique_ptr<LocalHttpServer> server;
    QString address = QStringLiteral("http://127.0.0.1:%1").arg(pellucor::test::closedPort());
    if (!body.isEmpty()) {
        server = std::make_unique<LocalHttpServer>(serveUpdateFile(root, body));
        QVERIFY(server->started());
        address = server->url();
    }
    ScriptedPrompts prompts;
    UpdateRunner runner(prompts, address);
    runner.CheckNew(automatic);
    // The check runs off this thread, so the messages are complete only after wait().
    runner.wait();
    QCOMPARE(prompts.messages, messages);
}

void UpdateRunnerTest::windowKeepsRunningDuringTheCheck() {
    // A listener that never answers: the check waits for its timeout off the interface thread.
    pellucor::test::SilentTcpListener silent;
    ScriptedPrompts prompts;
    UpdateRunner runner(prompts, QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));
    int ticks = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, [&] { ++ticks; });
    // At 10 ms a tick, the 300 ms wait below has room for about 30; asking for 10 leaves slack for
    // a slow machine.
    probe.start(10);
    QElapsedTimer t;
    t.start();
    runner.CheckNew(false);
    // A check made on this thread would hold the call until its timeout.
    QVERIFY(t.elapsed() < 200);
    QVERIFY(runner.running());
    runner.CheckNew(false); // a second press while it runs starts nothing
    QTest::qWait(300);
    QVERIFY2(ticks >= 10, "the event loop ran while the check waited");
    runner.wait();
    QVERIFY(!runner.running());
    QCOMPARE(prompts.messages.size(), 1);
}

void UpdateRunnerTest::dailyTriggerWritesOnlyTheTemporarySettings() {
    AppStartup app;
    app.create();
    const QString settings = pellucor::settings::filePath(app.folders().dataFolder);
    // Checked before FormShow, so that the test stops here if the settings would land outside the
    // temporary home folder.
    QVERIFY2(settings.startsWith(QDir::homePath()), qPrintable(settings));
    QVERIFY(QDir::homePath().contains("pellucor-apptest"));
    app.FormShow();
    app.updateRunner()->wait();
    QVERIFY(QFile::exists(settings));
    QSettings ini(settings, QSettings::IniFormat);
    QCOMPARE(ini.value("Setup/Date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
}

void UpdateRunnerTest::aCommaDecimalUserIsToldOfANewerVersion() {
    QVERIFY(kCommaDecimalUser);
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    // Holds the current default locale, which is put back at the end because setDefault acts on
    // the whole process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir root;
    LocalHttpServer server(serveUpdateFile(root, "9.0\nVersion 9.0 is out.<link>the page<download>"));
    QVERIFY(server.started());
    AppStartup app;
    app.create();
    // Has to come before the click, so that the check asks the local server.
    app.updateRunner()->setServer(server.url());
    app.mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
    QStringList shown;
    QTimer answer;
    // A modal box waits for an answer, so this timer looks for one every 20 ms, notes its text and
    // accepts it. It is connected and started before the click, because the box may open at any
    // moment after it.
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    });
    answer.start(20);
    TQorButton* update = app.mainWindow()->topButton(pellucor::mainwin::TopButton::Update);
    QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());
    QTRY_COMPARE(shown, QStringList{QStringLiteral("Version 9.0 is out.")});
    app.updateRunner()->wait();
    QLocale::setDefault(before);
}

PELLUCOR_APP_TEST_MAIN(UpdateRunnerTest)
#include "update_runner_qtest.moc"
