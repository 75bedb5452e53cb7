/*
 * Serves update/pl.txt from a temporary directory over a local HTTP server, lets UpdateCheck fetch
 * it and compares the messages that arrive in RecordingPrompts. The file holds a version number on
 * its first line and then the text to show, which ends at a marker. CheckNew(false) also reports
 * that nothing is new or that no data came, while CheckNew(true) speaks only for a newer version.
 * Further tests cover versionNumber, the daily trigger and the values read from the installation
 * configuration.
 */
#include "periphery/InstallationConfig.h"
#include "periphery/UpdateCheck.h"
#include "shell/DailyUpdateTrigger.h"
#include "support/LocalServers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::LocalHttpServer;
using pellucor::test::TempDir;

namespace {

struct Shown {
    QString text;
    Prompts::Icon icon;
    bool operator==(const Shown&) const = default;
};

// Only message() is recorded. The questions get a refusing answer and leave no trace in shown, so
// comparing that list says nothing about them.
class RecordingPrompts : public Prompts {
public:
    QList<Shown> shown;
    void message(const QString& text, Icon icon) override { shown.append({text, icon}); }
    bool confirm(const QString&, Icon) override { return false; }
    Answer askOverwrite(const QString&) override { return Answer::Cancel; }
    void beep() override {}
};

// Shown compares the whole text and the icon, so a change of wording in UpdateCheck has to be
// repeated in these constants.
const Shown kLatest{"You have the latest version now.\nNo updates available now!",
                    Prompts::Icon::Information};
const Shown kNoData{"Can not updating, please check your network connection!", Prompts::Icon::Error};

HttpGetOptions shortTimeouts() {
    HttpGetOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 4000;
    return options;
}

class UpdateServer : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // server that did not start.
    void SetUp() override {
        server = std::make_unique<LocalHttpServer>(root.path());
        ASSERT_TRUE(server->started());
    }
    // Each call replaces the served file and starts with new prompts, so the returned list belongs
    // to this one check. The list is read right after CheckNew, which therefore has to finish its
    // work before it returns.
    QList<Shown> check(const QByteArray& file, bool automatic) {
        root.write("update/pl.txt", file);
        RecordingPrompts prompts;
        UpdateCheck update(prompts, server->url());
        update.setHttpOptions(shortTimeouts());
        update.CheckNew(automatic);
        return prompts.shown;
    }

    // Members are destroyed in reverse order, so the server goes away before the directory it
    // serves. Keep root declared first.
    TempDir root;
    std::unique_ptr<LocalHttpServer> server;
};

} // namespace

TEST_F(UpdateServer, AnnouncesOnlyANewerVersionAndSpeaksWhenAsked) {
    struct Case {
        const char* file;
        QList<Shown> asked;     // started by the user
        QList<Shown> automatic; // the daily check
    };
    const Shown out{"Version 9.0 is out.", Prompts::Icon::Information};
    // 8.3 is not newer and 9.0 is, so these cases hold only while the program's own version is at
    // least 8.3 and below 9.0. The text stops at <link>, or at <download> if there is no link.
    // Without <download>, or without a second line, nothing is shown even to a user who asked. 1e3
    // is read as 1000 and announced, and a first line that is no number counts as 0.
    const Case cases[] = {
        {"8.3\nVersion 8.3 is out.<link>http://x<download>", {kLatest}, {}},
        {"8.2\nOld.<link>x<download>", {kLatest}, {}},
        {"9.0\nVersion 9.0 is out.<link>http://example.org/get<download>ignored", {out}, {out}},
        {"9.0\r\nVersion 9.0 is out.<download>", {out}, {out}},
        {"9.0\nVersion 9.0 is out.<link>no download marker", {}, {}},
        {"not a number\nVersion 9.0 is out.<download>", {kLatest}, {}},
        {"9", {}, {}},
        {"1e3\nBig.<download>",
         {{"Big.", Prompts::Icon::Information}},
         {{"Big.", Prompts::Icon::Information}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c.file, false), c.asked) << c.file;
        EXPECT_EQ(check(c.file, true), c.automatic) << c.file;
    }
}

TEST_F(UpdateServer, AUserWithACommaDecimalSeparatorIsToldOfANewerVersion) {
    const QLocale before;
    // The default locale belongs to the whole process, so it is put back at the end. The EXPECT
    // macros do not leave the function, so a failed comparison still reaches that line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Shown announced{"Version 9.0 is out.", Prompts::Icon::Information};
    EXPECT_EQ(check("9.0\nVersion 9.0 is out.<link>x<download>", false), QList<Shown>{announced});
    EXPECT_EQ(check("9.0\nVersion 9.0 is out.<link>x<download>", true), QList<Shown>{announced});
    EXPECT_EQ(check("8,9\nA comma.<download>", false), QList<Shown>{kLatest}) << "no number: 0";
    QLocale::setDefault(before);
}

TEST_F(UpdateServer, MissingOrOversizedFileCountsAsNoData) {
    RecordingPrompts prompts;
    UpdateCheck update(prompts, server->url());
    update.setHttpOptions(shortTimeouts());
    update.CheckNew(false); // nothing at /update/pl.txt yet: 404
    // Apart from its length this is a valid announcement: 4 + 65536 + 10 = 65550 bytes. The size
    // alone turns it into missing data.
    root.write("update/pl.txt", "9.0\n" + QByteArray(64 * 1024, 'x') + "<download>");
    update.CheckNew(false);
    update.CheckNew(true);
    // Three checks give two messages: the 404 and the oversized file each report once when asked
    // for, and the automatic check stays silent.
    EXPECT_EQ(prompts.shown, (QList<Shown>{kNoData, kNoData}));
}

TEST(UpdateCheck, UnreachableOrUnconfiguredServerIsSilentWhenAutomatic) {
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(pellucor::test::closedPort());
    for (const QString& server : {unreachable, QString()}) {
        RecordingPrompts prompts;
        UpdateCheck update(prompts, server);
        update.setHttpOptions(shortTimeouts());
        update.CheckNew(true);
        EXPECT_TRUE(prompts.shown.isEmpty()) << server.toStdString();
        update.CheckNew(false);
        EXPECT_EQ(prompts.shown, QList<Shown>{kNoData}) << server.toStdString();
    }
}

TEST(UpdateCheck, OnlyHttpAndHttpsAreFetched) {
    TempDir dir;
    // The file exists and names a newer version, so reading it through the file scheme would show
    // "Local." instead of the error.
    dir.write("update/pl.txt", "9.0\nLocal.<download>");
    RecordingPrompts prompts;
    UpdateCheck update(prompts, "file://" + dir.path());
    update.CheckNew(false);
    EXPECT_EQ(prompts.shown, QList<Shown>{kNoData});
}

TEST(UpdateCheck, VersionTextsConvertWithADecimalPointOnly) {
    const QLocale before;
    for (const QLocale& user : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(user);
        EXPECT_DOUBLE_EQ(versionNumber("8.3"), 8.3);
        // Surrounding white space is dropped, which lets a first line ending in CR LF convert.
        EXPECT_DOUBLE_EQ(versionNumber(" 9.0\r"), 9.0);
        EXPECT_DOUBLE_EQ(versionNumber("8,3"), 0.0);
        EXPECT_DOUBLE_EQ(versionNumber("1,234"), 0.0) << "no group separators";
        // Infinity would be greater than every real version and so be announced each time; it has
        // to count as no number.
        EXPECT_DOUBLE_EQ(versionNumber("inf"), 0.0);
        EXPECT_DOUBLE_EQ(versionNumber(""), 0.0);
    }
    QLocale::setDefault(before);
}

TEST_F(UpdateServer, TheDailyTriggerRunsTheSilentCheck) {
    root.write("update/pl.txt", "8.3\nnothing new<download>");
    RecordingPrompts prompts;
    UpdateCheck update(prompts, server->url());
    update.setHttpOptions(shortTimeouts());
    TempDir data;
    EXPECT_TRUE(runDailyUpdateTrigger(data.filePath("Setup.ini"), QDate(2026, 12, 15), update.silentCheck()));
    EXPECT_TRUE(prompts.shown.isEmpty());
    root.write("update/pl.txt", "9.0\nVersion 9.0 is out.<download>");
    // Uses the same Setup.ini with the following day, and the trigger has to run again. The served
    // file has changed in between, so only this second run produces a message.
    EXPECT_TRUE(runDailyUpdateTrigger(data.filePath("Setup.ini"), QDate(2026, 12, 16), update.silentCheck()));
    EXPECT_EQ(prompts.shown, (QList<Shown>{{"Version 9.0 is out.", Prompts::Icon::Information}}));
}

TEST(InstallationConfig, ReadsTheUpdateServerAndBothLegacyPasswordValues) {
    TempDir dir;
    const QString path = installationConfigPath(dir.path() + "/");
    // Nothing has been written yet: a missing file gives an empty server and no password key.
    EXPECT_EQ(readUpdateServer(path), "");
    EXPECT_FALSE(readLegacyPasswordKey(path));

    dir.write("pellucor.conf", "[update]\nserver=https://updates.example.org\n"
                               "[FtpLegacyPassword]\nKey=\" k3y;=x \"\nFallback=\" \"\n");
    EXPECT_EQ(readUpdateServer(path), "https://updates.example.org");
    const auto legacy = readLegacyPasswordKey(path);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->key, " k3y;=x ");
    EXPECT_EQ(legacy->fallback, u' ');

    // Key and Fallback count only as a pair, and Fallback has to be exactly one character, so "zz"
    // voids a key that is otherwise complete.
    for (const char* partial : {"[FtpLegacyPassword]\nKey=abcdefgh\n", "[FtpLegacyPassword]\nFallback=z\n",
                                "[FtpLegacyPassword]\nKey=abcdefgh\nFallback=zz\n"}) {
        dir.write("pellucor.conf", partial);
        EXPECT_FALSE(readLegacyPasswordKey(path)) << partial;
    }
}
