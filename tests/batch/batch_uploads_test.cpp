/*
 * Runs batches of three small pictures against a local FTP server and checks what reaches the
 * server, what the user is told and what is left on disk. The fixture wires the batch run, the
 * upload session and the FTP client together, and the uploader gets its account through a
 * callback, so the server must exist before a run starts. One test has a single file refused in
 * mid-run; the other logs in with a wrong password, so the run ends before it touches a photo.
 */
#include "batch/BatchRun.h"
#include "batch/BatchUploads.h"
#include "batch/FtpUploadSession.h"
#include "editor/EditorEngine.h"
#include "platform/FtpClient.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/LocalServers.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::FtpServerOptions;
using pellucor::test::LocalFtpServer;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// Declaration order matters: members are built from those above them and destroyed in reverse, so
// the uploader goes before the session, client and prompts it depends on.
struct UploadFixture {
    TempDir dir, home;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    PhotoList photos;
    BatchRun run{editor, photos, prompts};
    FtpClient ftp;
    FtpUploadSession session{ftp, prompts};
    std::unique_ptr<LocalFtpServer> server;
    BatchInputs inputs;
    QStringList progressTexts;
    // The server pointer is still null while the members are built, so the lambda looks up the
    // port when it is called.
    FtpBatchUploader uploader{session, [this] { return account("pw"); },
                              [this](const QString& text, int) { progressTexts << text; }};

    explicit UploadFixture(const FtpServerOptions& options = {}) {
        QDir(home.path()).mkpath("photos");
        server = std::make_unique<LocalFtpServer>(home.path(), "alice", "pw", options);
        ftp.setTimeouts({2, 2, 2});
        editor.photoCount = [this] { return photos.count(); };
        inputs.outputFolder = dir.filePath("out");
        run.settingsPath = dir.filePath("Setup.ini");
        inputs.formatIndex = 7;
        inputs.upload = true;
        run.uploader = &uploader;
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            QImage image(40, 30, QImage::Format_ARGB32);
            image.fill(Qt::darkCyan);
            const QString path = dir.filePath(QStringLiteral("photos/") + name);
            QDir().mkpath(dir.filePath("photos"));
            encode(image, false, {}, path);
            EXPECT_TRUE(photos.admit(path));
        }
    }
    // The body runs before any member is destroyed, so the photo list and its picture files still
    // exist during the wait.
    ~UploadFixture() { photos.waitForThumbnails(); }
    FtpAccount account(const QString& password) const {
        return {"127.0.0.1", server->portText(), "alice", password, "/photos"};
    }
};

} // namespace

TEST(BatchUploads, EveryWrittenFileIsUploadedAndFailuresAreCounted) {
    FtpServerOptions options;
    options.refusePrefix = "b"; // the server refuses the second photo
    UploadFixture f(options);
    ASSERT_TRUE(f.server->started()) << f.server->diagnostics().toStdString();
    f.run.run(f.inputs, {});
    EXPECT_EQ(f.run.completed(), 3) << "a failed upload still counts the photo";
    EXPECT_TRUE(QFileInfo::exists(f.home.filePath("photos/a.png")));
    EXPECT_FALSE(QFileInfo::exists(f.home.filePath("photos/b.png")));
    EXPECT_TRUE(QFileInfo::exists(f.home.filePath("photos/c.png")));
    ASSERT_FALSE(f.prompts.messages.isEmpty());
    // The two counts are separate: three photos completed, of which two uploads succeeded and one
    // failed.
    EXPECT_EQ(f.prompts.messages.last(),
              "3 task(s) has been completed, please click the button below to open output folder.\n\n"
              "FTP: 2 image(s) has been uploaded successfully, 1 image(s) failed.");
    ASSERT_FALSE(f.progressTexts.isEmpty());
    EXPECT_EQ(f.progressTexts.first(), "Uploading... 0 % completed");
    EXPECT_FALSE(f.ftp.isConnected()) << "disconnected after the last photo";
}

TEST(BatchUploads, AFailedConnectionMeansNoRun) {
    UploadFixture f;
    ASSERT_TRUE(f.server->started());
    FtpBatchUploader wrong(f.session, [&f] { return f.account("wrong"); });
    f.run.uploader = &wrong;
    f.run.run(f.inputs, {});
    // Comparing the whole list also shows that no completion message follows the failed
    // connection.
    EXPECT_EQ(f.prompts.messages, QStringList{"FTP service connection failed."});
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("out"))) << "no photo was processed";
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Setup.ini")));
}
