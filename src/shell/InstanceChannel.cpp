#include "shell/InstanceChannel.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor {
namespace {

// A message: the magic, the payload's length (32 bits, big-endian), the paths in UTF-8 each
// followed by a NUL (no path holds one). The answer is one byte.
constexpr char kMagic[4] = {'P', 'L', 'C', '1'};
constexpr qint64 kHeaderBytes = 8;
constexpr char kTaken = 'K';
constexpr int kConnectMs = 1000;
// The running program answers from its event loop, which a long step may hold for a while.
constexpr int kAnswerMs = 10000;

QByteArray encode(const QStringList& paths) {
    QByteArray payload;
    for (const QString& p : paths) {
        payload += p.toUtf8();
        payload += '\0';
    }
    QByteArray message(kMagic, 4);
    char length[4];
    qToBigEndian(quint32(payload.size()), length);
    message.append(length, 4);
    return message + payload;
}

bool sameUser(QLocalSocket* socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == getuid();
}

} // namespace

InstanceChannel::InstanceChannel(QString folder, QString name, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name)) {}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isPrivateFolder(const QString& folder) {
    struct stat st {};
    if (folder.isEmpty() || lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

QString InstanceChannel::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return QDir::cleanPath(runtime);
    const QString own = QDir::tempPath() + QStringLiteral("/pellucor-%1").arg(getuid());
    // mkdir does not follow a link someone else put there; the check below refuses what is not ours.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

QString InstanceChannel::defaultName() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = QGuiApplication::platformName();
    QString safe;
    for (const QChar c : display)
        safe += c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' ? c : QChar(u'_');
    return QStringLiteral("pellucor-") + safe;
}

QString InstanceChannel::socketPath() const {
    return m_folder + u'/' + m_name;
}

InstanceChannel::Role InstanceChannel::claim(const QStringList& paths, QString* why) {
    if (!isPrivateFolder(m_folder)) {
        if (why) *why = QStringLiteral("no folder of this user's own for the program's socket");
        return Role::Alone;
    }
    // Two starts at the same moment: one becomes the running program, the other hands over to it.
    QLockFile lock(socketPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(kAnswerMs)) {
        if (why) *why = QStringLiteral("the lock %1 is held").arg(lock.fileName());
        return Role::Alone;
    }
    if (handOver(paths)) return Role::HandedOver;
    return listen(why) ? Role::Listening : Role::Alone;
}

bool InstanceChannel::handOver(const QStringList& paths) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(encode(paths));
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

bool InstanceChannel::listen(QString* why) {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        // No program answered there (it was asked under the lock): a crashed one left its socket.
        QLocalServer::removeServer(socketPath());
        if (!m_server->listen(socketPath())) {
            if (why) *why = m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void InstanceChannel::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!sameUser(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A start that connects and never finishes its message is dropped.
    QTimer::singleShot(kAnswerMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (buffer->size() < kHeaderBytes) return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData() + 4);
        if (!buffer->startsWith(QByteArray(kMagic, 4)) || length > kMaxMessageBytes ||
            buffer->size() > kHeaderBytes + qint64(length)) {
            socket->abort();
            return;
        }
        if (buffer->size() < kHeaderBytes + qint64(length)) return;
        QStringList paths;
        const QByteArray payload = buffer->mid(kHeaderBytes);
        for (const QByteArray& p : payload.split('\0'))
            if (!p.isEmpty()) paths << QString::fromUtf8(p);
        buffer->clear();
        socket->write(&kTaken, 1);
        socket->flush();
        socket->disconnectFromServer();
        emit pathsReceived(paths);
    });
}

} // namespace pellucor

// Its meta-object here rather than in the folder's shared moc file: a program that never opens
// the channel (pellucor-batch) then links neither this file nor Qt Network.
#include "moc_InstanceChannel.cpp"
