/*
 * Tests the FTP settings and the upload session, mostly against a real local server whose home
 * folder can be inspected directly. An account travels from the settings window into the settings
 * file, with its password protected, back into a new window model, and from there into a session.
 * A session is opened with begin, takes files one at a time and is closed with end, while its
 * counts stay readable afterwards. Window and session share the fixture's FTP client, so each must
 * release the connection when it is done.
 */
#include "batch/FtpSettings.h"
#include "batch/FtpSettingsModel.h"
#include "batch/FtpUploadSession.h"
#include "platform/IniFile.h"
#include "support/LocalServers.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::FtpServerOptions;
using pellucor::test::LocalFtpServer;
using pellucor::test::readAll;
using pellucor::test::TempDir;

namespace {

using RecordingPrompts = pellucor::test::ScriptedPrompts;

constexpr FtpTimeouts kShortTimeouts{2, 2, 2};
const QString kPassword = "s3cret-Pw";

// Fills byte i with the low eight bits of i * 13 + 5, so the data starts 5, 18, 31. As 13 is odd,
// the values repeat only after 256 bytes, and a shifted, cut or mixed-up upload would not compare
// equal.
QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + 5) & 0xff);
    return bytes;
}

// A data folder with Setup.ini, a key file of the user's own and a real FTP server.
class FtpFixture : public ::testing::Test {
protected:
    // Creates the remote folders before a server is started, as the browsing test expects exactly
    // these names.
    void SetUp() override {
        QDir(home.path()).mkpath("photos/2026");
        QDir(home.path()).mkpath("web");
        ftp.setTimeouts(kShortTimeouts);
    }
    void startServer(const FtpServerOptions& options = {}) {
        server = std::make_unique<LocalFtpServer>(home.path(), "alice", kPassword, options);
        ASSERT_TRUE(server->started()) << server->diagnostics().toStdString();
    }
    QString settingsPath() const { return data.filePath("Setup.ini"); }
    SecretStore secrets() const { return SecretStore(data.filePath("config/pellucor/key")); }
    // Each call builds a new model from the settings file and the same key file, which is how the
    // tests imitate closing and reopening the window. Without an argument no legacy key is
    // configured.
    FtpSettingsModel model(std::optional<LegacyPasswordKey> legacy = std::nullopt) {
        return FtpSettingsModel(ftp, prompts, settingsPath(), secrets(), legacy);
    }
    // Call this only after startServer, because the port comes from the running server.
    FtpAccount account(const QString& folder = "/photos") const {
        return {"127.0.0.1", server->portText(), "alice", kPassword, folder};
    }

    TempDir data;
    // Declared before the server, so the server is destroyed first and its home folder outlives
    // it.
    TempDir home;
    std::unique_ptr<LocalFtpServer> server;
    FtpClient ftp;
    RecordingPrompts prompts;
};

} // namespace

// --- settings -------------------------------------------------------------------------------

TEST_F(FtpFixture, WithoutFtpKeysThePortIs21AndTickingOpensTheSettingsWindow) {
    const FtpSettingsModel window = model();
    EXPECT_EQ(window.port, "21");
    // The joined text is empty only if all four boxes are empty.
    EXPECT_EQ(window.hostname + window.username + window.password + window.remoteFolder, "");

    int shown = 0;
    // The callback stands in for the settings window. This one stores nothing, so the host is
    // still missing afterwards and the box must not stay ticked.
    EXPECT_FALSE(uploadBoxStaysTicked(settingsPath(), [&] { ++shown; })) << "still no host: untick";
    EXPECT_EQ(shown, 1);
    // Here the window stores a host while it is open, so the setting has to be read again after
    // the callback returns.
    EXPECT_TRUE(uploadBoxStaysTicked(settingsPath(), [&] {
        ++shown;
        IniFile(settingsPath()).writeString("Setup", "FtpHostname", "ftp.example.org");
    }));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(uploadBoxStaysTicked(settingsPath(), [&] { ++shown; }));
    EXPECT_EQ(shown, 2) << "a stored host needs no window";

    // A missing key gives the default 21, but an empty value counts as the user's own choice and
    // is not replaced.
    IniFile(settingsPath()).writeString("Setup", "FtpPort", "");
    EXPECT_EQ(model().port, "") << "a present but empty port stays empty";
}

TEST_F(FtpFixture, LegacyPasswordIsReadOnlyWithItsKeyAndRewrittenProtectedOnOk) {
    // Key "ABCDEFGH", fallback "!": positions 1-7 use the key, 8 on the fallback.
    // "xxxxxxxxx" (0x78 each): 0x78^'A'..'G' = "9:;<=>?", 0x78^'!' = 'Y' (with 'H' it would be '0').
    IniFile(settingsPath()).writeString("Setup", "Ftppassword", "P9:;<=>?YY");
    const LegacyPasswordKey legacy{"ABCDEFGH", u'!'};
    // 'a'^'X' = '9'; position 2 is not below the key's length 2, so 'b'^'!' = 'C'.
    EXPECT_EQ(decodeLegacyPassword("P9C", {"XY", u'!'}), "ab");
    // A value not in the legacy form yields no result, so it cannot be mistaken for a garbled
    // password.
    EXPECT_FALSE(decodeLegacyPassword("sbox1:abc", legacy));

    EXPECT_EQ(model().password, "") << "no legacy key configured";
    FtpSettingsModel window = model(legacy);
    EXPECT_EQ(window.password, "xxxxxxxxx");

    // Accepting is what converts the stored password: the legacy text is replaced by the protected
    // form under the same key.
    window.accept();
    const QString stored = IniFile(settingsPath()).readString("Setup", "Ftppassword", "");
    EXPECT_TRUE(stored.startsWith(SecretStore::kPrefix)) << stored.toStdString();
    // This model has no legacy key, so the password can only come from the protected form.
    EXPECT_EQ(model().password, "xxxxxxxxx") << "read back from the protected form";
}

// --- settings window against a server -------------------------------------------------------

TEST_F(FtpFixture, VerifyBrowseAndOkStoreTheServersFolderAndTheNextRunUploadsThere) {
    startServer();
    FtpSettingsModel window = model();
    window.hostname = "127.0.0.1";
    window.port = server->portText();
    window.username = "alice";
    window.password = kPassword;
    QStringList seenWhileLoading;
    window.activate();

    // The callback runs while the folder list is being fetched, the only moment at which the
    // placeholder entry and the disabled buttons can be observed.
    ASSERT_TRUE(window.verify([&] {
        seenWhileLoading = window.folderList();
        EXPECT_TRUE(window.busy());
        EXPECT_FALSE(window.buttons().verify || window.buttons().ok || window.buttons().cancel);
    }));
    EXPECT_EQ(seenWhileLoading, QStringList{"Loading..."});
    EXPECT_FALSE(window.busy());
    EXPECT_TRUE(window.buttons().up);
    EXPECT_EQ(window.remoteFolder, "/");
    // The order in which the server lists folders is not part of the test, so the names are sorted
    // before comparing.
    QStringList sorted = window.folderList();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"<photos>", "<web>"}));

    window.openFolder("<photos>");
    EXPECT_EQ(window.remoteFolder, "/photos");
    EXPECT_EQ(window.folderList(), QStringList{"<2026>"});
    // A folder that cannot be opened costs one beep; the path and the list stay as they were, so
    // the user can go on from the same place.
    window.openFolder("<missing>");
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(window.remoteFolder, "/photos");
    EXPECT_EQ(window.folderList(), QStringList{"<2026>"});
    // Going down to /photos/2026 and up again must drop just the last part of the path.
    window.openFolder("<2026>");
    window.up();
    EXPECT_EQ(window.remoteFolder, "/photos");

    window.accept();
    EXPECT_FALSE(ftp.isConnected()) << "closing the window frees the connection";
    // The raw bytes are searched, so the plain password would be found under any key, not just its
    // own.
    const QByteArray file = readAll(settingsPath());
    EXPECT_FALSE(file.contains(kPassword.toUtf8())) << file.toStdString();
    const IniFile ini(settingsPath());
    EXPECT_EQ(ini.readString("Setup", "FtpDir", ""), "/photos");
    EXPECT_EQ(ini.readString("Setup", "FtpHostname", ""), "127.0.0.1");
    EXPECT_EQ(ini.readString("Setup", "FtpPort", ""), server->portText());
    EXPECT_EQ(ini.readString("Setup", "Ftpusername", ""), "alice");

    // The next start reads the account back, password included, and a run uploads into it.
    const FtpSettingsModel next = model();
    EXPECT_EQ(next.password, kPassword);
    TempDir out;
    const QString written = out.write("IMG_0001.jpg", pattern(2000));
    // The session reuses the client that the window has just disconnected, so begin has to connect
    // anew.
    FtpUploadSession session(ftp, prompts);
    ASSERT_TRUE(session.begin(next.account()));
    EXPECT_TRUE(session.uploadFile(written, {}, {}));
    session.end();
    EXPECT_EQ(readAll(home.filePath("photos/IMG_0001.jpg")), pattern(2000));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(FtpFixture, FailedVerifyShowsTheMessageAndCancelWritesNothing) {
    startServer();
    FtpSettingsModel window = model();
    window.hostname = "127.0.0.1";
    window.port = server->portText();
    window.username = "alice";
    window.password = "wrong";
    EXPECT_FALSE(window.verify());
    // A failed login gives the user one message and an empty list, and leaves verify, OK and
    // cancel enabled so that the entries can be corrected.
    EXPECT_EQ(prompts.messages, QStringList{"FTP service connection failed."});
    EXPECT_TRUE(window.folderList().isEmpty());
    const auto b = window.buttons();
    EXPECT_TRUE(b.verify && b.ok && b.cancel && b.close);
    EXPECT_FALSE(b.up);

    window.close();
    EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "cancel writes nothing";
    // Closing discards nothing in memory: the account is built from the box texts, even though no
    // settings file was written.
    EXPECT_EQ(window.account().password, "wrong") << "the boxes keep their texts for the next run";
}

// --- upload session ---------------------------------------------------------------------------

TEST_F(FtpFixture, ARunOfThreeWhoseSecondUploadIsRefusedCountsOneFailure) {
    FtpServerOptions options;
    options.refusePrefix = "refused";
    startServer(options);
    TempDir out;
    // The refused file sits between two good ones, so the third upload shows that the session
    // stays usable after a failure.
    const QStringList files = {out.write("a.jpg", pattern(2000)), out.write("refused-b.jpg", pattern(3000)),
                               out.write("c.jpg", pattern(4000))};
    FtpUploadSession session(ftp, prompts);
    ASSERT_TRUE(session.begin(account()));
    QList<bool> results;
    QList<QPair<qint64, qint64>> firstProgress;
    for (const QString& file : files) {
        // Reset for every file, so that only the first progress report of each upload is kept.
        bool first = true;
        results << session.uploadFile(
            file,
            [&](qint64 sent, qint64 total) {
                if (first) firstProgress.append({sent, total});
                first = false;
            },
            [] { return false; });
    }
    session.end();
    EXPECT_EQ(results, (QList<bool>{true, false, true}));
    // The counts are read after end, so ending a session must not clear them; the next begin does
    // that.
    EXPECT_EQ(session.uploaded(), 2);
    EXPECT_EQ(session.failures(), 1);
    EXPECT_EQ(session.completionText(), "FTP: 2 image(s) has been uploaded successfully, 1 image(s) failed.");
    // Each upload first reports 0 of the file's size. The refused file does so too, since its
    // refusal comes only after the 0 of 3000 report.
    EXPECT_EQ(firstProgress, (QList<QPair<qint64, qint64>>{{0, 2000}, {0, 3000}, {0, 4000}}));
    EXPECT_EQ(readAll(home.filePath("photos/a.jpg")), pattern(2000));
    EXPECT_EQ(readAll(home.filePath("photos/c.jpg")), pattern(4000));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("photos/refused-b.jpg")));
    EXPECT_FALSE(ftp.isConnected());

    // A written file that cannot be read is a failure without an upload attempt.
    ASSERT_TRUE(session.begin(account()));
    EXPECT_EQ(session.failures(), 0) << "a new run starts its count again";
    // Both callbacks are empty here, so the session must cope without progress reports or a stop
    // check.
    EXPECT_FALSE(session.uploadFile(out.filePath("gone.jpg"), {}, {}));
    EXPECT_EQ(session.failures(), 1);
    session.end();
}

TEST_F(FtpFixture, ARunDoesNotStartWithoutConnectionOrRemoteFolder) {
    startServer();
    FtpUploadSession session(ftp, prompts);
    FtpAccount wrong = account();
    wrong.password = "wrong";
    EXPECT_FALSE(session.begin(wrong));
    // The login itself would succeed, but the missing remote folder fails the start with the same
    // message, and the connection must not be left open.
    EXPECT_FALSE(session.begin(account("/no-such-folder")));
    EXPECT_EQ(prompts.messages,
              (QStringList{"FTP service connection failed.", "FTP service connection failed."}));
    EXPECT_FALSE(ftp.isConnected());

    EXPECT_TRUE(session.begin(account(""))) << "no folder chosen: the login folder";
    session.end();
}

TEST_F(FtpFixture, AStopDuringAnUploadAbortsItAsAFailure) {
    FtpServerOptions slow;
    // At 256 KiB per second the 4 MiB file would need about 16 seconds, which leaves ample time
    // for the stop to arrive while data is still being sent.
    slow.uploadBytesPerSecond = 256 * 1024;
    startServer(slow);
    TempDir out;
    const QByteArray big = pattern(4 * 1024 * 1024);
    const QString file = out.write("big.jpg", big);
    FtpUploadSession session(ftp, prompts);
    ASSERT_TRUE(session.begin(account()));
    bool stop = false;
    qint64 lastSent = 0;
    // The two callbacks work together: the first report with bytes sent sets the flag, and the
    // stop check then returns it. The initial report of 0 bytes does not trigger the stop, so the
    // upload has really begun.
    const bool uploaded = session.uploadFile(
        file,
        [&](qint64 sent, qint64) {
            lastSent = sent;
            stop = stop || sent > 0; // the Run button pressed once the upload is under way
        },
        [&] { return stop; });
    session.end();
    EXPECT_FALSE(uploaded);
    EXPECT_GT(lastSent, 0);
    // A stopped upload counts as a failure and not as uploaded, so the completion text does not
    // claim a file that is incomplete on the server.
    EXPECT_EQ(session.failures(), 1);
    EXPECT_EQ(session.uploaded(), 0);
    // The size is 0 if the file does not exist, so this holds whether the server keeps the partial
    // file or removes it.
    EXPECT_LT(QFileInfo(home.filePath("photos/big.jpg")).size(), big.size());
}

TEST(FtpUploadSession, ProgressTextIsWholePercentCutTowardZero) {
    struct Case {
        qint64 sent, total;
        const char* text;
    };
    // 1999 of 2000 is 99.95 percent and must read 99, so that 100 appears only when everything is
    // sent. For an empty file, 0 of 0 gives 0 percent, which needs a guard against dividing by
    // zero.
    const Case cases[] = {
        {1000, 2000, "Uploading... 50 % completed"},  {1999, 2000, "Uploading... 99 % completed"},
        {2000, 2000, "Uploading... 100 % completed"}, {0, 2000, "Uploading... 0 % completed"},
        {0, 0, "Uploading... 0 % completed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpUploadSession::progressText(c.sent, c.total), c.text) << c.sent << "/" << c.total;
}
