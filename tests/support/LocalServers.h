#pragma once

// Real network peers on 127.0.0.1 for tests, each started by the test and stopped with it:
// an FTP server (Debian's pyftpdlib), an HTTP server (python's http.server), a listener that
// never answers, and a port where nothing listens. The servers pick a free port themselves and
// report it, and they end when the test process goes away (they watch their stdin).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pellucor::test {

struct FtpServerOptions {
    bool mlsd = true;             // false: the server offers only LIST
    QString refusePrefix;         // uploads whose file name begins with this are refused (permission)
    int uploadBytesPerSecond = 0; // 0: unthrottled
};

class LocalFtpServer {
public:
    // home: the user's root folder; it must exist.
    LocalFtpServer(const QString& home, const QString& user, const QString& password,
                   const FtpServerOptions& options = {});
    ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }
    // Control connections the server has accepted so far.
    int connections();
    // Ends the server at once (SIGKILL), as a crash or a pulled cable would.
    void kill();
    QString diagnostics();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    int m_connections = 0;
};

class LocalHttpServer {
public:
    // Serves the files below root.
    explicit LocalHttpServer(const QString& root);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool started() const { return m_port != 0; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// Accepts TCP connections (the kernel completes them) and never sends a byte.
class SilentTcpListener {
public:
    SilentTcpListener();
    ~SilentTcpListener();
    SilentTcpListener(const SilentTcpListener&) = delete;
    SilentTcpListener& operator=(const SilentTcpListener&) = delete;

    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
quint16 closedPort();

} // namespace pellucor::test
