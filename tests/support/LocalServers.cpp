/*
 * Gives tests real peers on the loopback address. For FTP and HTTP, startScript writes a Python
 * script into the object's temporary folder, runs it and reads the port from its output; the
 * destructor then has stop end the child. A port of 0 marks a failed start. After the port, the
 * FTP script prints a line per connection, which connections() counts. SilentTcpListener needs no
 * child: it holds a listening socket and never calls accept.
 */
#include "support/LocalServers.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pellucor::test {

namespace {

// Debian's interpreter: the one that has python3-pyftpdlib.
constexpr const char* kPython = "/usr/bin/python3";
// Bounds the launch and, separately, the wait for the port line.
constexpr int kStartTimeoutMs = 15000;

// Each server prints its port on its first line and exits when its stdin closes, so a test
// that dies never leaves a server behind.
constexpr const char* kWatchStdin = R"(
import os, sys, threading
def _watch():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=_watch, daemon=True).start()
)";

// The order of sys.argv must match the list built in the LocalFtpServer constructor. Permissions
// w, a and f are store, append and rename, so a refused prefix blocks an upload at each of these
// steps. Without MLSD and MLST a client has to use LIST. read_limit slows what the server
// receives, which means uploads.
constexpr const char* kFtpScript = R"(
import os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

home, user, password, mlsd, refuse, rate = sys.argv[1:7]

class Authorizer(DummyAuthorizer):
    def has_perm(self, username, perm, path=None):
        # Also the hidden name an upload travels under before it is renamed into place.
        if refuse and perm in "waf" and path and os.path.basename(path).lstrip(".").startswith(refuse):
            return False
        return super().has_perm(username, perm, path)

class Handler(FTPHandler):
    def on_connect(self):
        print("connect", flush=True)

authorizer = Authorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0
if mlsd != "1":
    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
if int(rate) > 0:
    class Throttled(ThrottledDTPHandler):
        read_limit = int(rate)
    Handler.dtp_handler = Throttled
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)";

// log_message is silenced because nothing here reads this server's stderr. Port 0 lets the system
// pick a free port, which is then printed.
constexpr const char* kHttpScript = R"(
import functools, sys
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

class Handler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// Writes the script, starts it and reads the port from its first line (0 on failure).
quint16 startScript(QProcess& process, const QTemporaryDir& dir, const char* body, const QStringList& args) {
    const QString script = dir.filePath(QStringLiteral("server.py"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    // The watcher goes first, so its thread is running before serve_forever blocks the main one.
    file.write(kWatchStdin);
    file.write(body);
    file.close();
    // Separate channels keep Python's error text out of stdout, where the first line must be the
    // port.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QLatin1String(kPython), QStringList{QStringLiteral("-u"), script} + args);
    if (!process.waitForStarted(kStartTimeoutMs)) return 0;
    // Up to 100 waits of 150 ms. A wait that merely times out is repeated, but one that fails
    // after the process has ended gives up at once.
    for (int i = 0; i < 100 && !process.canReadLine(); ++i)
        if (!process.waitForReadyRead(kStartTimeoutMs / 100) && process.state() != QProcess::Running)
            return 0;
    bool ok = false;
    const uint port = QString::fromLatin1(process.readLine()).trimmed().toUInt(&ok);
    // The range is checked before narrowing, since 70000 would otherwise turn into port 4464.
    return ok && port > 0 && port < 65536 ? quint16(port) : 0;
}

// Closing stdin lets the script's watcher end the process; only if that takes over 3 seconds is it
// killed. Does nothing when the process has already ended, for example after kill().
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.closeWriteChannel();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

LocalFtpServer::LocalFtpServer(const QString& home, const QString& user, const QString& password,
                               const FtpServerOptions& options) {
    m_port = startScript(m_process, m_dir, kFtpScript,
                         {home, user, password, options.mlsd ? QStringLiteral("1") : QStringLiteral("0"),
                          options.refusePrefix, QString::number(options.uploadBytesPerSecond)});
}

LocalFtpServer::~LocalFtpServer() {
    stop(m_process);
}

// Waits until the process is gone, so later calls meet a dead server. m_port is kept, so started()
// still returns true.
void LocalFtpServer::kill() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Adds the "connect" lines that arrived since the last call to a running total. An incomplete line
// stays in the buffer for the next call.
int LocalFtpServer::connections() {
    m_process.waitForReadyRead(50); // let lines already sent arrive
    while (m_process.canReadLine())
        if (m_process.readLine().trimmed() == "connect") ++m_connections;
    return m_connections;
}

// Reading empties the buffer, so a second call returns only newer text.
QString LocalFtpServer::diagnostics() {
    return QString::fromUtf8(m_process.readAllStandardError());
}

LocalHttpServer::LocalHttpServer(const QString& root) {
    m_port = startScript(m_process, m_dir, kHttpScript, {root});
}

LocalHttpServer::~LocalHttpServer() {
    stop(m_process);
}

// Binds to port 0 and asks getsockname which port was given. The steps run in order and m_port is
// set only if all succeed. SOCK_CLOEXEC keeps server processes started later from inheriting the
// socket and holding the port open.
SilentTcpListener::SilentTcpListener() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_fd, 16) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

SilentTcpListener::~SilentTcpListener() {
    if (m_fd >= 0) ::close(m_fd);
}

// The port is copied into the result before probe's destructor closes the socket.
quint16 closedPort() {
    SilentTcpListener probe; // bound and closed again at once
    return probe.port();
}

} // namespace pellucor::test
