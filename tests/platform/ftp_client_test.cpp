/*
 * Checks the FTP client at two levels. The parsers for listing lines and PWD replies are fed plain
 * strings, with no connection. The client itself then talks to a local server that serves a
 * temporary folder, so a test can compare what the client reports with what is really on disk. The
 * server's connection count shows whether a step reused the session, opened a new one or was
 * refused before connecting. Upload tests act in the middle of a transfer through the progress
 * callback given to FTPPUT.
 */
#include "platform/FtpClient.h"
#include "support/LocalServers.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellucor;
using pellucor::test::FtpServerOptions;
using pellucor::test::LocalFtpServer;
using pellucor::test::TempDir;

namespace {

constexpr FtpTimeouts kShortTimeouts{2, 2, 2};

// The bytes run 7, 38, 69 and so on, and repeat after 256, so a lost or shifted piece shows unless
// it is a multiple of 256 long. A shorter pattern is always the beginning of a longer one.
QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) & 0xff);
    return bytes;
}

// Asks for the count first and then for each name by index. Names are sorted because servers may
// list in any order, so expected lists must be sorted as well; an index the client refuses shows
// up as a missing name.
QStringList folders(FtpClient& ftp) {
    QStringList names;
    const int count = ftp.GetFTPDirCount();
    for (int i = 0; i < count; ++i) {
        QString name;
        if (ftp.GetFTPDirName(i, name)) names << name;
    }
    names.sort();
    return names;
}

} // namespace

// --- listing and reply parsing -------------------------------------------------------------

TEST(FtpListing, MlsdLinesGiveFoldersOnly) {
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        bool folder;
    };
    // The name starts after the first space, so a second space belongs to it. The entries for the
    // folder itself and its parent parse but do not count as folders, which keeps them out of a
    // folder list. For lines that do not parse, name and folder are only fillers.
    const Case cases[] = {
        {"modify=20261215043511;perm=el;size=4096;type=dir;unique=fe00g; photos", true, "photos", true},
        {"Type=DIR;Size=0; my docs", true, "my docs", true},
        {"type=file;size=12; readme.txt", true, "readme.txt", false},
        {"type=cdir; .", true, ".", false},
        {"type=pdir; ..", true, "..", false},
        {"type=OS.unix=slink:/x; link", true, "link", false},
        {"type=dir;  leading space", true, " leading space", true},
        {"garbage-without-space", false, "", false},
        {"type=dir; ", false, "", false},
    };
    for (const Case& c : cases) {
        const auto entry = parseMlsdLine(QString::fromUtf8(c.line));
        // Has to be fatal: the lines below dereference the entry, which is empty when parsing
        // failed.
        ASSERT_EQ(entry.has_value(), c.parsed) << c.line;
        if (c.parsed) {
            EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.line;
            EXPECT_EQ(entry->isFolder, c.folder) << c.line;
        }
    }
}

TEST(FtpListing, ListLinesInUnixAndDosForms) {
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        bool folder;
    };
    // The line without a group has one column less: skipping a fixed eight columns would give
    // "group" instead of "no group". A link keeps its arrow and target in the name and is no
    // folder, and the dot entries are no folders although their lines start with d.
    const Case cases[] = {
        {"drwxrwxr-x   2 user     group        4096 Dec 15 04:35 photos", true, "photos", true},
        {"drwxr-xr-x   2 user     group        4096 Jan  1  2024 my docs", true, "my docs", true},
        {"-rw-r--r--   1 user     group          12 Dec 15 04:35 readme.txt", true, "readme.txt", false},
        {"lrwxrwxrwx   1 user     group           5 Dec 15 04:35 link -> photos", true, "link -> photos",
         false},
        {"drwxr-xr-x   2 user     group        4096 Dec 15 04:35 .", true, ".", false},
        {"drwxr-xr-x   2 user     group        4096 Dec 15 04:35 ..", true, "..", false},
        {"drwxr-xr-x+  2 user        4096 Mar  3 11:00 no group", true, "no group", true},
        {"12-15-26  04:35AM       <DIR>          Photos 2026", true, "Photos 2026", true},
        {"12-15-2026  16:35             1234 file.jpg", true, "file.jpg", false},
        {"total 12", false, "", false},
        {"", false, "", false},
    };
    for (const Case& c : cases) {
        const auto entry = parseListLine(QString::fromUtf8(c.line));
        ASSERT_EQ(entry.has_value(), c.parsed) << c.line;
        if (c.parsed) {
            EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.line;
            EXPECT_EQ(entry->isFolder, c.folder) << c.line;
        }
    }
}

TEST(FtpListing, PwdReplyPaths) {
    EXPECT_EQ(parsePwdReply("257 \"/photos\" is the current directory."), "/photos");
    // Inside the quoted path a doubled quote stands for one quote, so the path ends only at a
    // single one.
    EXPECT_EQ(parsePwdReply("257 \"/a \"\"quoted\"\" name\" is current"), "/a \"quoted\" name");
    EXPECT_FALSE(parsePwdReply("250 \"/photos\" is the current directory."));
    EXPECT_FALSE(parsePwdReply("257 no quotes"));
    EXPECT_FALSE(parsePwdReply("257 \"/unterminated"));
}

// --- against a real server ----------------------------------------------------------------

class FtpClientServer : public ::testing::TestWithParam<bool> {
protected:
    // Runs before each test, once with MLSD on the server and once without, so both listing forms
    // must give the same results. The plain file beside the folders gives the listing something to
    // leave out. A fatal failure here skips the test body.
    void SetUp() override {
        QDir(home.path()).mkpath("photos/2026");
        QDir(home.path()).mkpath("my docs");
        home.write("readme.txt", "not a folder");
        FtpServerOptions options;
        options.mlsd = GetParam();
        server = std::make_unique<LocalFtpServer>(home.path(), "alice", "s3cret-Pw", options);
        ASSERT_TRUE(server->started()) << server->diagnostics().toStdString();
        ftp.setTimeouts(kShortTimeouts);
    }
    bool login() { return ftp.InitFTP("127.0.0.1", server->portText(), "alice", "s3cret-Pw"); }

    // Members are destroyed in reverse order: the client goes before the server, and the server
    // before the folder it serves.
    TempDir home;
    std::unique_ptr<LocalFtpServer> server;
    FtpClient ftp;
};

TEST_P(FtpClientServer, BrowsesFoldersOverOneLoggedInConnection) {
    ASSERT_TRUE(login()) << ftp.lastError().toStdString();
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/");
    EXPECT_EQ(folders(ftp), (QStringList{"my docs", "photos"}));

    ASSERT_TRUE(ftp.ChangeDir("photos"));
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/photos");
    EXPECT_EQ(folders(ftp), QStringList{"2026"});
    ASSERT_TRUE(ftp.ChangeDir("2026"));
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/photos/2026");
    EXPECT_TRUE(folders(ftp).isEmpty());

    EXPECT_FALSE(ftp.ChangeDir("missing"));
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/photos/2026") << "a refused folder changes nothing";

    ASSERT_TRUE(ftp.ChangeDirUp());
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/photos");
    ASSERT_TRUE(ftp.ChangeDir("/my docs"));
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/my docs");
    ASSERT_TRUE(ftp.ChangeDirUp());
    // The first step up leads from "/my docs" to the root; this one starts at the root and must
    // still report success.
    ASSERT_TRUE(ftp.ChangeDirUp());
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "/") << "the root's parent is the root";

    // Every move and listing above went over the one session; a client that reconnected for each
    // would raise the count.
    EXPECT_EQ(server->connections(), 1);
    ftp.FreeFTP();
    EXPECT_FALSE(ftp.isConnected());
    // Once freed, the client answers with an empty path and no folders instead of keeping the last
    // ones.
    EXPECT_EQ(ftp.RetrieveCurrentDir(), "");
    EXPECT_EQ(ftp.GetFTPDirCount(), 0);
}

TEST_P(FtpClientServer, UploadsIntoTheCurrentFolderUnderTheFilesOwnName) {
    TempDir local;
    const QByteArray bytes = pattern(300 * 1024);
    const QString path = local.write("out/Photo 01.jpg", bytes);
    ASSERT_TRUE(login());
    ASSERT_TRUE(ftp.ChangeDir("photos"));
    ASSERT_TRUE(ftp.FTPPUT(path)) << ftp.lastError().toStdString();
    // After a complete upload the progress counter equals the file's size.
    EXPECT_EQ(ftp.GetJD(), bytes.size());
    EXPECT_EQ(pellucor::test::readAll(home.filePath("photos/Photo 01.jpg")), bytes);

    // A missing local file fails the call but not the session: the count stays at one and the next
    // upload needs no new login.
    EXPECT_FALSE(ftp.FTPPUT(local.filePath("out/missing.jpg")));
    EXPECT_EQ(server->connections(), 1);

    // Again: the complete file replaces the one there.
    const QByteArray second = pattern(1000);
    // The second content equals the first 1000 bytes of the first, so only its length tells a real
    // replacement from an overwrite that leaves the old tail.
    ASSERT_TRUE(ftp.FTPPUT(local.write("out/Photo 01.jpg", second))) << ftp.lastError().toStdString();
    EXPECT_EQ(pellucor::test::readAll(home.filePath("photos/Photo 01.jpg")), second);
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    EXPECT_EQ(QDir(home.filePath("photos")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Photo 01.jpg"})
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(MlsdAndList, FtpClientServer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mlsd" : "ListOnly"; });

TEST(FtpClient, FailedLoginsAndUnusableAddressesReturnFalse) {
    TempDir home;
    LocalFtpServer server(home.path(), "alice", "s3cret-Pw");
    ASSERT_TRUE(server.started());
    FtpClient ftp;
    ftp.setTimeouts(kShortTimeouts);

    EXPECT_FALSE(ftp.InitFTP("127.0.0.1", server.portText(), "alice", "wrong-Pw"));
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_FALSE(ftp.lastError().contains("wrong-Pw"));
    // Nothing listens on this port, so the attempt adds nothing to the server's count.
    EXPECT_FALSE(
        ftp.InitFTP("127.0.0.1", QString::number(pellucor::test::closedPort()), "alice", "s3cret-Pw"));
    // Explicit TLS was asked for and the server has none: no silent fall back to plain FTP.
    EXPECT_FALSE(ftp.InitFTP("ftps://127.0.0.1", server.portText(), "alice", "s3cret-Pw"));

    // Hosts that are blank or carry a path, user, port, space or line break are refused as a
    // whole, not trimmed to a usable part.
    const char* hosts[] = {
        "", "  ", "127.0.0.1/x", "alice@127.0.0.1", "127.0.0.1:21", "127.0.0.1\r\nPASS x", "ftp://", "a b"};
    for (const char* host : hosts)
        EXPECT_FALSE(ftp.InitFTP(host, server.portText(), "alice", "s3cret-Pw")) << host;
    // Only whole numbers from 1 to 65535 pass; "21x" must not be read as 21.
    const char* ports[] = {"", "0", "65536", "21x", "-21"};
    for (const char* port : ports)
        EXPECT_FALSE(ftp.InitFTP("127.0.0.1", port, "alice", "s3cret-Pw")) << port;
    EXPECT_EQ(server.connections(), 2) << "wrong password and the TLS attempt; the rest never connect";

    EXPECT_TRUE(ftp.InitFTP("ftp://127.0.0.1/", server.portText(), "alice", "s3cret-Pw"));
    // A line break ends an FTP command, so the rest of this name would reach the server as a
    // command of its own.
    EXPECT_FALSE(ftp.ChangeDir("x\r\nDELE readme.txt"));
}

TEST(FtpClient, AServerThatNeverAnswersFailsWithinTheTimeout) {
    pellucor::test::SilentTcpListener silent;
    ASSERT_NE(silent.port(), 0);
    FtpClient ftp;
    ftp.setTimeouts(FtpTimeouts{1, 1, 1});
    // The port accepts connections but sends no greeting, so it is the wait for a reply that has
    // to end; without a limit this call would hang.
    EXPECT_FALSE(ftp.InitFTP("127.0.0.1", QString::number(silent.port()), "alice", "pw"));
    EXPECT_FALSE(ftp.isConnected());
}

TEST(FtpClient, StopAbortsTheUploadAndTheConnectionStaysUsable) {
    TempDir home;
    FtpServerOptions slow;
    // At 256 KiB per second the 4 MiB file needs about 16 seconds, so the stop falls well inside
    // the transfer.
    slow.uploadBytesPerSecond = 256 * 1024;
    LocalFtpServer server(home.path(), "alice", "s3cret-Pw", slow);
    ASSERT_TRUE(server.started());
    TempDir local;
    const QByteArray big = pattern(4 * 1024 * 1024);
    const QString path = local.write("big.jpg", big);
    FtpClient ftp;
    ftp.setTimeouts(kShortTimeouts);
    ASSERT_TRUE(ftp.InitFTP("127.0.0.1", server.portText(), "alice", "s3cret-Pw"));

    // The callback runs while FTPPUT is still working. Waiting for a count above zero makes sure
    // data was already moving when the stop came.
    EXPECT_FALSE(ftp.FTPPUT(path, [&] {
        if (ftp.GetJD() > 0) ftp.StopFtp();
    }));
    EXPECT_GT(ftp.GetJD(), 0);
    EXPECT_LT(ftp.GetJD(), big.size());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("big.jpg"))) << "no half file under the real name";
    EXPECT_FALSE(QFileInfo::exists(home.filePath(FtpClient::partialName("big.jpg"))))
        << "the part is deleted";

    const QString small = local.write("small.jpg", pattern(5000));
    // No new InitFTP: the stop must end only the upload it hit, not the session or the next
    // upload.
    EXPECT_TRUE(ftp.FTPPUT(small)) << ftp.lastError().toStdString();
    EXPECT_EQ(QFileInfo(home.filePath("small.jpg")).size(), 5000);
}

TEST(FtpClient, AServerKilledDuringAnUploadLeavesNoHalfFileUnderTheRealName) {
    TempDir home;
    FtpServerOptions slow;
    slow.uploadBytesPerSecond = 256 * 1024;
    LocalFtpServer server(home.path(), "alice", "s3cret-Pw", slow);
    ASSERT_TRUE(server.started());
    TempDir local;
    const QString path = local.write("big.jpg", pattern(4 * 1024 * 1024));
    FtpClient ftp;
    ftp.setTimeouts(kShortTimeouts);
    ASSERT_TRUE(ftp.InitFTP("127.0.0.1", server.portText(), "alice", "s3cret-Pw"));
    // Limits the kill to one even if the callback runs again, and proves afterwards that the
    // upload failed in the middle and not before it began.
    bool killed = false;
    EXPECT_FALSE(ftp.FTPPUT(path, [&] {
        if (!killed && ftp.GetJD() > 300 * 1024) {
            killed = true;
            server.kill();
        }
    }));
    EXPECT_TRUE(killed);
    EXPECT_FALSE(ftp.lastError().isEmpty());
    // Only the real name is checked: with the server gone, the client has no way to delete the
    // partial file.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("big.jpg"))) << "the real name never held a part";
}
