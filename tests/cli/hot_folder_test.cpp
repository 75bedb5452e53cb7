// pellucor-batch --watch as a service runs it: the real program watching a folder of its own while
// the test copies, moves and slowly writes photos into it, stops it and starts it again.

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// Red follows x and shifts by 37 for each seed, wrapping at 256, while green is twice y. At 120
// rows green peaks at 238, so it stays within its byte and never spills into red.
QImage photo(int seed) {
    QImage image(160, 120, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            px[x] = 0xFF000000u | quint32((x + seed * 37) & 0xFF) << 16 | quint32(y * 2) << 8 | 60;
    }
    return image;
}

// Writes bytes the way cp does: create, write, close (one close-after-writing event).
void writeFile(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An ASSERT returns only from the function it stands in, which must be void. A failure here is
    // recorded, but the calling test goes on.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

struct HotFolderTest : ::testing::Test {
    // Has to stay the first member: the paths below are initialised from it, in the order of
    // declaration.
    TempDir dir;
    QString home = dir.filePath("home");
    QString inbox = dir.filePath("inbox");
    // SetUp does not create this one. Until it exists, outputs() gives an empty list and journal()
    // an empty map, so both can be called at any time.
    QString output = dir.filePath("out");
    QString elsewhere = dir.filePath("elsewhere"); // the same file system: a rename is a move
    QString tem;
    QByteArray jpeg; // one photo's bytes; each copy gets its own name

    void SetUp() override {
        for (const QString& d : {home, inbox, elsewhere})
            QDir().mkpath(d);
        // The editor lives only as long as SetUp. What the watcher gets of it is the template file
        // saved below.
        EditorEngine editor(nullptr);
        editor.showpic(writePicture(dir, "sample.png", filled(400, 300, 0xFF808080u), false));
        auto text =
            std::make_unique<TTextLayer>(QStringList{"hot"}, &editor.view(), TRototaBack{}, TFontSizeBack{});
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        tem = dir.filePath("hot.tem");
        saveTemplate(editor.design(), tem);
        // Encoded once and reused, so all copies are identical byte for byte and differ only in
        // name. That is what lets two outputs be compared as bytes later on.
        jpeg = pellucor::test::readAll(writePicture(dir, "source.jpg", photo(1), false));
    }

    void start(QProcess& p, const QStringList& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // Set besides HOME because a value inherited from the caller's environment would take
        // precedence over $HOME/.config.
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(PELLUCOR_BATCH_EXE,
                QStringList{"--watch", inbox, "--template", tem, "--output", output, "--jobs", "2"} + extra);
        ASSERT_TRUE(p.waitForStarted());
        // It says so once it watches; anything closed after that line is seen.
        QElapsedTimer t;
        t.start();
        while (!m_err.contains("watching") && t.elapsed() < 60000) {
            // The result is ignored: this waits on standard output, the default read channel,
            // while the line looked for comes on standard error. It serves as a pause of at most
            // 100 ms between reads.
            p.waitForReadyRead(100);
            m_err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        ASSERT_TRUE(m_err.contains("watching")) << m_err.toStdString();
    }

    // Stops it as systemd does and returns its exit status.
    int stop(QProcess& p) {
        ::kill(pid_t(p.processId()), SIGTERM);
        // EXPECT and not ASSERT, since ASSERT needs a void function and this one returns a value.
        EXPECT_TRUE(p.waitForFinished(60000));
        m_err += QString::fromLocal8Bit(p.readAllStandardError());
        m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        // Death by an unhandled SIGTERM counts as a crash exit and gives -1, so a result of 0
        // shows that the program caught the signal and ended by itself.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Without QDir::Hidden the journal, whose name starts with a dot, is left out. Sorting by name
    // lets tests compare the list directly.
    QStringList outputs() const { return QDir(output).entryList(QDir::Files, QDir::Name); }

    // Returns as soon as n files are there, so it cannot tell whether more would follow. Tests
    // that need an exact count call idle() afterwards and count again.
    bool waitForOutputs(QProcess& p, int n, int ms = 120000) {
        QElapsedTimer t;
        t.start();
        while (outputs().size() < n && t.elapsed() < ms) {
            p.waitForReadyRead(50);
            m_err += QString::fromLocal8Bit(p.readAllStandardError());
            m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        }
        return outputs().size() >= n;
    }

    // Used in place of a plain sleep: with no event loop running, QProcess empties the child's
    // pipes only inside its waitFor calls.
    void idle(QProcess& p, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            p.waitForReadyRead(50);
            m_err += QString::fromLocal8Bit(p.readAllStandardError());
            m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        }
    }

    // Every journal line's path, with how often it is there.
    std::map<QString, int> journal() const {
        std::map<QString, int> seen;
        QFile f(output + "/.pellucor-watch.journal");
        if (!f.open(QIODevice::ReadOnly)) return seen;
        // The path is the fourth field. Percent-encoding keeps spaces out of it, so splitting at
        // spaces is enough. The empty piece after the last newline is passed over.
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) ++seen[QUrl::fromPercentEncoding(line.split(' ').value(3))];
        return seen;
    }

    // Adds up the leading number of each summary line, so "3 written, ..." and "2 written, ..."
    // give 5. Call it after stop(), which collects the last of the output.
    int writtenInSummaries() const {
        int n = 0;
        for (const QString& line : m_out.split('\n'))
            if (line.contains(" written, ")) n += line.section(' ', 0, 0).toInt();
        return n;
    }

    QString m_err;
    QString m_out;
};

} // namespace

TEST_F(HotFolderTest, CopiedAndMovedPhotosAreEachWrittenOnceAndARestartRedoesNothing) {
    for (int i = 0; i < 5; ++i)
        writeFile(QString("%1/moved%2.jpg").arg(elsewhere).arg(i), jpeg);
    QProcess watcher;
    start(watcher);
    for (int i = 0; i < 50; ++i)
        writeFile(QString("%1/copy%2.jpg").arg(inbox).arg(i, 2, 10, QChar('0')), jpeg);
    // A rename brings in a finished file without writing to it there, so no close-after-writing
    // event announces it, unlike the copies above.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(QFile::rename(QString("%1/moved%2.jpg").arg(elsewhere).arg(i),
                                  QString("%1/moved%2.jpg").arg(inbox).arg(i)));
    writeFile(inbox + "/notes.txt", "not a photo");
    // 50 copies and 5 moved photos; the text file yields no output.
    ASSERT_TRUE(waitForOutputs(watcher, 55)) << outputs().size() << m_err.toStdString();
    idle(watcher, 1500);
    EXPECT_EQ(stop(watcher), 0) << m_err.toStdString();

    EXPECT_EQ(outputs().size(), 55);
    EXPECT_EQ(writtenInSummaries(), 55) << m_out.toStdString();
    const auto lines = journal();
    EXPECT_EQ(lines.size(), 56u); // the text file too, as rejected, so a restart does not name it again
    // The map is keyed by path, so its size alone would hide a photo journalled twice; the count
    // shows it.
    for (const auto& [path, times] : lines)
        EXPECT_EQ(times, 1) << path.toStdString();
    EXPECT_FALSE(m_err.contains("failed")) << m_err.toStdString();

    // A restart: nothing is written again, and a photo that came while it was down is taken.
    std::map<QString, QDateTime> before;
    for (const QString& name : outputs())
        before[name] = QFileInfo(output + "/" + name).lastModified();
    // Written before the restart, so no event can announce it: the new process has to find it in
    // the folder itself.
    writeFile(inbox + "/late.jpg", jpeg);
    // Leaves only the second run's summaries to be counted.
    m_out.clear();
    QProcess again;
    start(again);
    ASSERT_TRUE(waitForOutputs(again, 56));
    idle(again, 1500);
    EXPECT_EQ(stop(again), 0);
    EXPECT_EQ(writtenInSummaries(), 1) << m_out.toStdString();
    for (const auto& [name, time] : before)
        EXPECT_EQ(QFileInfo(output + "/" + name).lastModified(), time) << name.toStdString();
    EXPECT_EQ(journal().size(), 57u);
}

TEST_F(HotFolderTest, APhotoStillOpenForWritingIsReadOnlyOnceClosed) {
    QProcess watcher;
    start(watcher);
    // Written in two halves with a pause, the file kept open between them.
    const int slow = ::open(QFile::encodeName(inbox + "/slow.jpg").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(slow, 0);
    ASSERT_EQ(::write(slow, jpeg.constData(), size_t(jpeg.size() / 2)), jpeg.size() / 2);
    // Moved in whole but still open for writing by its writer.
    const QString aside = elsewhere + "/held.jpg";
    writeFile(aside, jpeg);
    // Opened before the rename, so the file is already held when it arrives. Closing this
    // descriptor raises a close-after-writing event even though nothing was written through it.
    const int held = ::open(QFile::encodeName(aside).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(QFile::rename(aside, inbox + "/held.jpg"));
    idle(watcher, 2000);
    EXPECT_TRUE(outputs().isEmpty()) << outputs().join(' ').toStdString();

    // The rest is the size minus the first half, not the half again: 5 bytes would go as 2 and
    // then 3.
    ASSERT_EQ(::write(slow, jpeg.constData() + jpeg.size() / 2, size_t(jpeg.size() - jpeg.size() / 2)),
              jpeg.size() - jpeg.size() / 2);
    ::close(slow);
    ASSERT_TRUE(waitForOutputs(watcher, 1, 60000));
    // held.jpg is whole but still open, so its absence shows that each file waits for its own
    // writer.
    EXPECT_EQ(outputs(), QStringList{"slow.jpg"});
    ::close(held);
    ASSERT_TRUE(waitForOutputs(watcher, 2, 60000));
    EXPECT_EQ(stop(watcher), 0);
    EXPECT_EQ(outputs(), (QStringList{"held.jpg", "slow.jpg"}));
    EXPECT_FALSE(m_err.contains("failed")) << m_err.toStdString();
    EXPECT_FALSE(m_err.contains("skipped")) << m_err.toStdString();
    // Whole photos were read: the output of the slow one is the held one's twin.
    EXPECT_EQ(pellucor::test::readAll(output + "/slow.jpg"), pellucor::test::readAll(output + "/held.jpg"));
}

TEST_F(HotFolderTest, AStopFinishesThePhotoInProgressAndARestartTakesTheRest) {
    for (int i = 0; i < 40; ++i)
        writeFile(QString("%1/p%2.jpg").arg(inbox).arg(i, 2, 10, QChar('0')), jpeg);
    QProcess watcher;
    start(watcher, {"--jobs", "1"});
    ASSERT_TRUE(waitForOutputs(watcher, 1));
    EXPECT_EQ(stop(watcher), 0) << m_err.toStdString();
    // May be more than 1, as further photos can finish before the stop takes effect. The checks
    // below therefore compare with this count.
    const int first = int(outputs().size());
    // Whatever was written is whole and in the journal; no scratch file is left behind.
    EXPECT_EQ(int(journal().size()), first);
    // Hidden files are listed here too, so a leftover with a dotted name would raise the count.
    EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden).size(), first + 1); // + the journal
    QProcess again;
    start(again);
    ASSERT_TRUE(waitForOutputs(again, 40));
    idle(again, 1000);
    EXPECT_EQ(stop(again), 0);
    EXPECT_EQ(outputs().size(), 40);
    EXPECT_EQ(journal().size(), 40u);
}

TEST_F(HotFolderTest, UnusableWatchesAreRefusedWithTwo) {
    const struct {
        QStringList arguments;
        QString said;
    } cases[] = {
        {{"--watch", inbox, "--template", tem, inbox}, "--watch takes no inputs"},
        {{"--watch", inbox, "--template", tem, "--overwrite", "ask"}, "--watch takes no --overwrite ask"},
        {{"--watch", inbox, "--template", tem, "--shard", "1/2"}, "--watch takes no --shard"},
        {{"--watch", dir.filePath("none"), "--template", tem}, "is no folder"},
        {{"--watch", inbox, "--template", tem, "--output", inbox}, "cannot be the watched folder"},
        {{"--watch", inbox, "--template", dir.filePath("none.tem")}, "cannot be read"},
    };
    // Does not use start(), which waits for a watch to begin.
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(PELLUCOR_BATCH_EXE, c.arguments);
        // A watch that was wrongly accepted would keep running and fail here by timeout.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.arguments.join(' ').toStdString();
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << c.arguments.join(' ').toStdString();
        // All cases share the exit status 2, so the message is what shows that the refusal had the
        // expected reason.
        EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
    }
}
