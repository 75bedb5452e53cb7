// The desktop program started as a file manager starts it: the real pellucor in processes of its
// own, the first one opened with a photo, a second one handing its photo over and ending.

#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

struct OpenWith : ::testing::Test {
    TempDir dir;
    QString home = dir.filePath("home");
    QString runtime = dir.filePath("run");

    void SetUp() override {
        QDir().mkpath(home + "/Documents");
        ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    }

    QProcessEnvironment environment(const QString& runtimeFolder) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_RUNTIME_DIR", runtimeFolder);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    void start(QProcess& p, const QStringList& arguments, const QString& runtimeFolder) const {
        p.setProcessEnvironment(environment(runtimeFolder));
        p.start(PELLUCOR_EXE, arguments);
        ASSERT_TRUE(p.waitForStarted());
    }
};

} // namespace

TEST_F(OpenWith, HelpAndVersionNeedNoDisplay) {
    for (const auto& [argument, said] :
         {std::pair{"--version", "pellucor 8.3\n"}, std::pair{"--help", "Usage:"}}) {
        QProcess p;
        QProcessEnvironment env = environment(runtime);
        env.remove("QT_QPA_PLATFORM"); // no platform can be had: none may be needed
        p.setProcessEnvironment(env);
        p.start(PELLUCOR_EXE, {argument});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << argument;
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).startsWith(QString::fromLatin1(said)));
    }
    QProcess bad;
    start(bad, {"--fullscreen"}, runtime);
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(bad.readAllStandardError()).contains("unknown option --fullscreen"));
}

TEST_F(OpenWith, ASecondStartHandsItsPhotoToTheFirstAndEnds) {
    const QString a = writePicture(dir, "a.png", filled(64, 48, 0xFF2060A0u), false);
    const QString b = writePicture(dir, "b.png", filled(64, 48, 0xFFA06020u), false);
    QProcess first;
    start(first, {a}, runtime);
    // The running program's socket, for this user alone.
    const QString socket = runtime + "/pellucor-offscreen";
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(socket) && t.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(socket)) << QString::fromLocal8Bit(first.readAllStandardError()).toStdString();

    QProcess second;
    start(second, {b}, runtime);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Where the first cannot be reached (another runtime folder), a start is a program of its own.
    const QString other = dir.filePath("other");
    ::mkdir(QFile::encodeName(other).constData(), 0700);
    QProcess own;
    start(own, {b}, other);
    EXPECT_FALSE(own.waitForFinished(3000));
    own.kill();
    own.waitForFinished();
    first.kill();
    first.waitForFinished();
}
