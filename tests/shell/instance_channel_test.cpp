// One running program per user and display: later starts hand their paths over a local socket.
// The client side blocks, so it runs on a thread of its own while this thread's event loop serves.

#include "shell/InstanceChannel.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// A folder that just its owner can enter, which claim needs before it listens. Members are
// initialised in order, so dir exists when path is built from it, and mkdir runs after both.
struct PrivateFolder {
    TempDir dir;
    QString path = dir.filePath("run");
    PrivateFolder() { ::mkdir(QFile::encodeName(path).constData(), 0700); }
};

// Runs claim on a thread of its own while this thread lets the running program answer.
InstanceChannel::Role claimFromAnotherStart(const QString& folder, const QStringList& paths) {
    // launch::async forces a real thread: a deferred task would never report ready, and the loop
    // below would spin for good. The lambda may use folder and paths by reference because get
    // returns before they go out of scope.
    auto later = std::async(std::launch::async, [&] {
        InstanceChannel second(folder, "pellucor-test");
        return second.claim(paths);
    });
    // The first channel lives on this thread and answers through its event loop; without
    // processEvents the later claim would wait for an answer that cannot come.
    while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return later.get();
}

} // namespace

TEST(InstanceChannel, ALaterStartHandsItsPathsToTheRunningOne) {
    PrivateFolder run;
    InstanceChannel first(run.path, "pellucor-test");
    ASSERT_EQ(first.claim({}), InstanceChannel::Role::Listening);
    // The socket is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(first.socketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // 077 masks the rights of group and others; none of them may be set.
    EXPECT_EQ(st.st_mode & 077, 0u);

    QSignalSpy received(&first, &InstanceChannel::pathsReceived);
    // A space, accented letters and a line break inside a path must survive the trip, so a message
    // split at line ends would fail here.
    const QStringList paths = {"/photos/a b.jpg", QString::fromUtf8("/photos/Été\n2.png"), "/photos/c.tif"};
    EXPECT_EQ(claimFromAnotherStart(run.path, paths), InstanceChannel::Role::HandedOver);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), paths);

    // No paths: the running program is only brought to the front.
    EXPECT_EQ(claimFromAnotherStart(run.path, {}), InstanceChannel::Role::HandedOver);
    // An empty claim still raises the signal, with an empty list.
    ASSERT_EQ(received.count(), 2);
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty());
}

TEST(InstanceChannel, ASocketLeftByACrashedProgramIsTakenOver) {
    PrivateFolder run;
    const QByteArray socketPath = QFile::encodeName(run.path + "/pellucor-test");
    // A bound socket nobody listens on, as a killed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address starts zeroed, so copying at most size - 1 bytes keeps the path terminated.
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    // bind creates the socket file, and close leaves it on disk. With no listen on it, a
    // connection is refused, which sets it apart from the socket of a running program.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(socketPath)));

    InstanceChannel next(run.path, "pellucor-test");
    EXPECT_EQ(next.claim({"/a.jpg"}), InstanceChannel::Role::Listening);
    // The spy starts after the claim, so it counts just what a later start hands over.
    QSignalSpy received(&next, &InstanceChannel::pathsReceived);
    EXPECT_EQ(claimFromAnotherStart(run.path, {"/b.jpg"}), InstanceChannel::Role::HandedOver);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{"/b.jpg"});
}

TEST(InstanceChannel, AFolderOthersCanEnterIsRefused) {
    TempDir dir;
    // mkdir takes its mode through the umask; chmod then sets 0755 exactly, so others can enter
    // whatever the umask is.
    const QString open = dir.filePath("open");
    ::mkdir(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    EXPECT_FALSE(InstanceChannel::isPrivateFolder(open));
    InstanceChannel channel(open, "pellucor-test");
    QString why;
    // Alone means that this start neither listens nor hands over: it gives a reason and leaves no
    // socket behind.
    EXPECT_EQ(channel.claim({}, &why), InstanceChannel::Role::Alone);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(open + "/pellucor-test"));

    // A link to a private folder is no private folder either: its target could be swapped.
    PrivateFolder run;
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(run.path, link));
    EXPECT_TRUE(InstanceChannel::isPrivateFolder(run.path));
    EXPECT_FALSE(InstanceChannel::isPrivateFolder(link));
    EXPECT_FALSE(InstanceChannel::isPrivateFolder(QString()));
}

TEST(InstanceChannel, GarbageAndOversizedMessagesAreDroppedAndServingGoesOn) {
    PrivateFolder run;
    InstanceChannel first(run.path, "pellucor-test");
    ASSERT_EQ(first.claim({}), InstanceChannel::Role::Listening);
    QSignalSpy received(&first, &InstanceChannel::pathsReceived);

    auto send = [&](const QByteArray& bytes) {
        auto done = std::async(std::launch::async, [&] {
            QLocalSocket s;
            s.connectToServer(first.socketPath());
            if (!s.waitForConnected(2000)) return false;
            s.write(bytes);
            s.waitForBytesWritten(2000);
            // Waits until the other side closes or 3 seconds pass, so the message is dealt with
            // before the count is checked.
            s.waitForDisconnected(3000);
            return true;
        });
        while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_TRUE(done.get());
    };
    send("GET / HTTP/1.0\r\n\r\n");
    // The header is the four bytes PLC1 and a big-endian 32-bit length. The mark is right here and
    // the length is one above the limit, so the message has to be dropped for the size it
    // announces.
    char huge[8] = {'P', 'L', 'C', '1'};
    qToBigEndian(quint32(InstanceChannel::kMaxMessageBytes + 1), huge + 4);
    send(QByteArray(huge, 8) + QByteArray(1000, 'x'));
    EXPECT_EQ(received.count(), 0);

    EXPECT_EQ(claimFromAnotherStart(run.path, {"/c.jpg"}), InstanceChannel::Role::HandedOver);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{"/c.jpg"});
}
