/*
 * Keeps one FTP connection through libcurl, for browsing folders and uploading files. InitFTP
 * builds the handles and logs in with a probe request; until that succeeds the other operations
 * refuse to run. Each request goes through perform, which sets up the one shared easy handle,
 * drives the transfer on the calling thread and leaves replies, body and error text for its
 * caller. During an upload the caller's pump runs between waits, so StopFtp and FreeFTP may be
 * called in the middle of a request: they only set flags, which the progress callback and FTPPUT
 * then act on.
 */
#include "platform/FtpClient.h"

#include "platform/CurlEntries.h"
#include "platform/Error.h"
#include "platform/IniFile.h" // parseDecimalInt

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <mutex>
#include <vector>

namespace pellucor {

namespace {

// A listing larger than this is not a folder a person browses; it ends the request.
constexpr qsizetype kMaxListingBytes = 8 * 1024 * 1024;
// How long one wait for network activity may last before the pump runs again.
constexpr int kPollMs = 50;

// Has to run before the first handle is made. If loading libcurl throws, call_once leaves the flag
// unset, so the next InitFTP tries again.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curlModule().global_init(CURL_GLOBAL_DEFAULT); });
}

// FTP commands end at a line break, so a CR or LF inside a name would split one command into two.
// Hosts, folders and file names are all checked with this before use.
bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

// The host part of a URL for what the user typed, or empty when it is not a plain host name or
// address (anything that could smuggle a path, credentials or another port into the URL).
QString urlHost(const QString& host) {
    if (host.isEmpty() || hasControlCharacter(host)) return {};
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[?([0-9A-Fa-f:.]+)\\]?$"));
    if (name.match(host).hasMatch()) return host;
    const QRegularExpressionMatch m = ipv6.match(host);
    // A colon is required here and the address is put in brackets, so that the port can follow it
    // in the URL: both "::1" and "[::1]" become "[::1]". A typed "myhost:2121" matches neither
    // pattern and is refused, as the port comes separately.
    if (m.hasMatch() && host.contains(u':')) return u'[' + m.captured(1) + u']';
    return {};
}

// Takes one path segment at a time, since a slash would be escaped too. The escaped text is plain
// ASCII, so Latin-1 reads it correctly, and the buffer belongs to libcurl and goes back through
// its own free.
QString escapeSegment(CURL* curl, const QString& segment) {
    const QByteArray utf8 = segment.toUtf8();
    char* escaped = curlModule().easy_escape(curl, utf8.constData(), int(utf8.size()));
    const QString result = escaped ? QString::fromLatin1(escaped) : QString();
    curlModule().free(escaped);
    return result;
}

// "/a/b/" gives "/a"; "/a", "/" and a path without any slash give "/".
QString parentFolder(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash <= 0) return QStringLiteral("/");
    return p.left(slash);
}

} // namespace

// The first space ends the facts and everything after it is the name, so "type=dir;size=0; my
// photos" gives the folder "my photos". A line with no facts before the space, or no name after
// it, is rejected. The types "cdir" and "pdir" do not equal "dir", so the listed folder itself and
// its parent do not count as folders.
std::optional<FtpListEntry> parseMlsdLine(const QString& line) {
    const qsizetype space = line.indexOf(u' ');
    if (space <= 0 || space + 1 >= line.size()) return std::nullopt;
    FtpListEntry entry;
    entry.name = line.mid(space + 1);
    const QStringList facts = line.left(space).split(u';', Qt::SkipEmptyParts);
    for (const QString& fact : facts) {
        const qsizetype eq = fact.indexOf(u'=');
        if (eq > 0 && fact.left(eq).compare(QLatin1String("type"), Qt::CaseInsensitive) == 0)
            entry.isFolder = fact.mid(eq + 1).compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0;
    }
    if (entry.name == u"." || entry.name == u"..") entry.isFolder = false;
    return entry;
}

// Tries the Unix form first, then the DOS form, and gives nothing for a line that fits neither,
// such as the "total" line many servers send first. Only mode letter "d" or the word <DIR> makes a
// folder; a symbolic link does not.
std::optional<FtpListEntry> parseListLine(const QString& line) {
    // Unix: mode, links, owner, [group], size, month, day, time or year, name. The date is
    // the anchor, since some servers leave out the group.
    static const QRegularExpression unixForm(
        QStringLiteral("^([-dlcbps])\\S{9}\\S*\\s.*?\\s(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                       "\\s+\\d{1,2}\\s+"
                       "(?:\\d{1,2}:\\d{2}|\\d{4}) (.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dosForm(
        QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));
    FtpListEntry entry;
    if (const QRegularExpressionMatch m = unixForm.match(line); m.hasMatch()) {
        entry.name = m.captured(2);
        entry.isFolder = m.captured(1) == u"d";
    } else if (const QRegularExpressionMatch d = dosForm.match(line); d.hasMatch()) {
        entry.name = d.captured(2);
        entry.isFolder = d.captured(1) == u"<DIR>";
    } else {
        return std::nullopt;
    }
    // The entry stays in the list but is no folder, so GetFTPDirName never offers it as a place to
    // go.
    if (entry.name == u"." || entry.name == u"..") entry.isFolder = false;
    return entry;
}

// Lines that cannot be parsed are left out, so an index into the result is not a line number of
// the listing.
QList<FtpListEntry> parseListing(const QByteArray& body, bool mlsd) {
    QList<FtpListEntry> entries;
    const QStringList lines = QString::fromUtf8(body).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (auto entry = mlsd ? parseMlsdLine(line) : parseListLine(line)) entries.append(*entry);
    }
    return entries;
}

// The path stands between quotes, and a quote inside it is doubled: 257 "/a""b" gives /a"b. Text
// after the closing quote is ignored, and an empty path counts as no answer.
std::optional<QString> parsePwdReply(const QString& line) {
    if (!line.startsWith(QLatin1String("257"))) return std::nullopt;
    qsizetype i = line.indexOf(u'"');
    if (i < 0) return std::nullopt;
    QString path;
    for (++i; i < line.size(); ++i) {
        if (line[i] != u'"') {
            path += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == u'"') {
            path += u'"';
            ++i;
        } else {
            return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
        }
    }
    return std::nullopt; // no closing quote
}

// The curl handles of one connection and the buffers of the request that is running.
struct FtpClient::Curl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // libcurl keeps the addresses of this buffer and of the struct itself, so the struct lives on
    // the heap: moving the unique_ptr into m_curl does not move what libcurl points to.
    char errorText[CURL_ERROR_SIZE] = {};
    QStringList replies;
    QByteArray body;
    // Not owned: points to the local file in perform while an upload runs and is null otherwise.
    QFile* upload = nullptr;

    ~Curl() {
        if (multi) curlModule().multi_cleanup(multi); // closes the cached connection (QUIT)
        if (easy) curlModule().easy_cleanup(easy);
    }

    // libcurl hands over the server's reply lines as headers. The full byte count must be returned
    // even though line ends are stripped, because any other number aborts the request.
    static size_t onReply(char* data, size_t size, size_t count, void* self) {
        QString line = QString::fromUtf8(data, qsizetype(size * count));
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        static_cast<Curl*>(self)->replies.append(line);
        return size * count;
    }
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* c = static_cast<Curl*>(self);
        const qsizetype n = qsizetype(size * count);
        // Checked before appending, so the body never grows past the limit.
        if (c->body.size() + n > kMaxListingBytes) return 0; // ends the request
        c->body.append(data, n);
        return size * count;
    }
    static size_t onRead(char* buffer, size_t size, size_t count, void* self) {
        auto* c = static_cast<Curl*>(self);
        const qint64 n = c->upload ? c->upload->read(buffer, qint64(size * count)) : -1;
        // 0 at the end of the file finishes the upload normally. A read error has to abort
        // instead, or a cut-off file would pass for a complete one and be renamed into place.
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
};

// curl's progress callback: records the bytes sent and aborts the transfer after StopFtp.
struct FtpProgressHook {
    // Runs inside multi_perform, on the thread that called perform. Each request overwrites the
    // sent count, which is why FTPPUT saves it before sending further commands.
    static int call(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
        auto* c = static_cast<FtpClient*>(client);
        c->m_sent = qint64(ulnow);
        return c->m_stop ? 1 : 0;
    }
};

FtpClient::FtpClient() {
    // PELLUCOR_FTP_TIMEOUT (seconds) shortens or lengthens every wait on the server, for a slow
    // link or for a test that must not wait the full time.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("PELLUCOR_FTP_TIMEOUT", &ok);
    // One value replaces all three timeouts; if the variable is unset, not a number, zero or
    // negative, the defaults stay.
    if (ok && seconds > 0) m_timeouts = FtpTimeouts{seconds, seconds, seconds};
}

FtpClient::~FtpClient() = default;

// Closes any earlier connection first, so a client can be used again. Returns false while a
// request is running, and on failure leaves the client unconnected with the reason in m_lastError.
bool FtpClient::InitFTP(const QString& host, const QString& port, const QString& user,
                        const QString& password) {
    if (m_busy) return false;
    FreeFTP();
    m_lastError.clear();
    // libcurl is loaded by the first connection, not by every client made.
    try {
        initCurlOnce();
    } catch (const Error& e) {
        m_lastError = e.message();
        return false;
    }

    QString h = host.trimmed();
    bool tls = false;
    if (h.startsWith(QLatin1String("ftps://"), Qt::CaseInsensitive)) {
        tls = true;
        h = h.mid(7);
    } else if (h.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) {
        h = h.mid(6);
    }
    while (h.endsWith(u'/'))
        h.chop(1);
    const QString hostPart = urlHost(h);
    int portNumber = 0;
    if (hostPart.isEmpty() || !parseDecimalInt(port, portNumber) || portNumber < 1 || portNumber > 65535) {
        m_lastError = QStringLiteral("invalid host name or port");
        return false;
    }

    auto curl = std::make_unique<Curl>();
    curl->multi = curlModule().multi_init();
    curl->easy = curlModule().easy_init();
    if (!curl->multi || !curl->easy) {
        m_lastError = QStringLiteral("cannot initialise libcurl");
        return false;
    }
    CURL* e = curl->easy;
    // One connection at a time, and only FTP.
    curlModule().multi_setopt(curl->multi, CURLMOPT_MAXCONNECTS, 1L);
    curlModule().easy_setopt(e, CURLOPT_MAXCONNECTS, 1L);
    curlModule().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curlModule().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps");
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curlModule().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curlModule().easy_setopt(e, CURLOPT_ERRORBUFFER, curl->errorText);
    curlModule().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_timeouts.connectSeconds));
    curlModule().easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeouts.responseSeconds));
    // Together with the next option this ends a transfer that stays below 1 byte per second for
    // the given time. A slow upload that keeps moving has no limit on its total length.
    curlModule().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curlModule().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_timeouts.lowSpeedSeconds));
    curlModule().easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    // "ftps://" means explicit TLS that must succeed; anything else is plain FTP.
    curlModule().easy_setopt(e, CURLOPT_USE_SSL, long(tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    // The address in a passive reply is ignored: data goes to the host we logged in to.
    curlModule().easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curlModule().easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Without a user name libcurl logs in anonymously by its own default.
    if (!user.isEmpty()) {
        curlModule().easy_setopt(e, CURLOPT_USERNAME, user.toUtf8().constData());
        curlModule().easy_setopt(e, CURLOPT_PASSWORD, password.toUtf8().constData());
    }
    curlModule().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Curl::onReply);
    curlModule().easy_setopt(e, CURLOPT_HEADERDATA, curl.get());
    curlModule().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Curl::onBody);
    curlModule().easy_setopt(e, CURLOPT_WRITEDATA, curl.get());
    curlModule().easy_setopt(e, CURLOPT_READFUNCTION, &Curl::onRead);
    curlModule().easy_setopt(e, CURLOPT_READDATA, curl.get());
    // The progress callback is called only with this set to 0; without it StopFtp would have no
    // effect and m_sent would stay at 0.
    curlModule().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curlModule().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &FtpProgressHook::call);
    // libcurl keeps this pointer, so the client must stay at the same address while connected.
    curlModule().easy_setopt(e, CURLOPT_XFERINFODATA, this);

    // Has to come before the probe, because perform works on m_curl.
    m_curl = std::move(curl);
    // The scheme is "ftp" with TLS as well: the connection starts plain and CURLOPT_USE_SSL
    // upgrades it, whereas "ftps" in the URL would mean TLS from the first byte.
    m_baseUrl = QStringLiteral("ftp://%1:%2").arg(hostPart).arg(portNumber);
    m_requireTls = tls;

    const Outcome probe = perform(Request::Probe, m_baseUrl + u'/');
    if (!probe.ok) {
        const QString error = m_lastError;
        FreeFTP();
        m_lastError = error;
        return false;
    }
    char* entry = nullptr;
    // The folder the server chose at login. The string belongs to the handle and is copied at
    // once; if it is missing or not absolute, the root is used.
    curlModule().easy_getinfo(m_curl->easy, CURLINFO_FTP_ENTRY_PATH, &entry);
    m_cwd = entry && *entry == '/' ? QString::fromUtf8(entry) : QStringLiteral("/");
    m_mlsd = false;
    // The FEAT reply names its features one to a line, and MLST there stands for MLSD as well.
    for (const QString& reply : probe.replies)
        if (reply.trimmed().startsWith(QLatin1String("MLST"), Qt::CaseInsensitive)) m_mlsd = true;
    m_connected = true;
    return true;
}

// For folder "/a b/c" and file "x.jpg" the path part is "/%2Fa%20b/c/x.jpg". Without a file name
// the URL ends in a slash, which tells libcurl that it names a folder.
QString FtpClient::urlFor(const QString& folder, const QString& fileName) const {
    // "%2F" makes the path absolute: curl then sends one "CWD /a/b" for it.
    QString url = m_baseUrl + QStringLiteral("/%2F");
    const QStringList segments = folder.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) url += u'/';
        url += escapeSegment(m_curl->easy, segments[i]);
    }
    url += u'/';
    if (!fileName.isEmpty()) url += escapeSegment(m_curl->easy, fileName);
    return url;
}

// Runs one request to its end and reports how it went. Options persist on the shared handle, so
// each one that differs between requests is set again here, even when only to its default. m_curl
// must exist, and callers must have checked m_busy.
FtpClient::Outcome FtpClient::perform(Request request, const QString& url, const QString& localPath,
                                      const QStringList& commands, const std::function<void()>& pump) {
    Outcome outcome;
    CURL* e = m_curl->easy;
    m_curl->replies.clear();
    m_curl->body.clear();
    m_curl->errorText[0] = '\0';

    curl_slist* quote = nullptr;
    curl_slist* postQuote = nullptr;
    QFile file;
    if (request == Request::Probe) // tells whether MLSD is offered; a refusal is no failure ("*")
        quote = curlModule().slist_append(nullptr, "*FEAT");
    if (request == Request::ChangeFolder) // the folder as the server names it
        postQuote = curlModule().slist_append(nullptr, "PWD");
    std::vector<QByteArray> commandBytes;
    for (const QString& command : commands) {
        commandBytes.push_back(command.toUtf8());
        // These are sent in order, after a successful transfer, and the first one refused ends the
        // request with CURLE_QUOTE_ERROR.
        postQuote = curlModule().slist_append(postQuote, commandBytes.back().constData());
    }
    const QByteArray urlBytes = url.toUtf8();
    curlModule().easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curlModule().easy_setopt(e, CURLOPT_QUOTE, quote);
    curlModule().easy_setopt(e, CURLOPT_POSTQUOTE, postQuote);
    // For these requests libcurl logs in, changes folder and sends the commands, but opens no data
    // transfer.
    curlModule().easy_setopt(
        e, CURLOPT_NOBODY,
        long(request == Request::Probe || request == Request::ChangeFolder || request == Request::Commands));
    // Null brings back the plain LIST, which would otherwise stay replaced after an MLSD request.
    curlModule().easy_setopt(e, CURLOPT_CUSTOMREQUEST, request == Request::List && m_mlsd ? "MLSD" : nullptr);
    curlModule().easy_setopt(e, CURLOPT_UPLOAD, long(request == Request::Upload));
    curlModule().easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    m_curl->upload = nullptr;
    if (request == Request::Upload) {
        file.setFileName(localPath);
        if (!file.open(QIODevice::ReadOnly)) {
            m_lastError = QStringLiteral("cannot read %1").arg(localPath);
            curlModule().slist_free_all(quote);
            curlModule().slist_free_all(postQuote);
            return outcome;
        }
        m_curl->upload = &file;
        curlModule().easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    }

    // Set for as long as pump may run. If pump calls back into the client, the other operations
    // see it and refuse instead of touching the handle in use.
    m_busy = true;
    // Stays in place if the handle cannot be added or the loop ends without a completion message,
    // so both count as failures.
    CURLcode result = CURLE_FAILED_INIT;
    std::exception_ptr pumpError;
    if (curlModule().multi_add_handle(m_curl->multi, e) == CURLM_OK) {
        bool done = false;
        while (!done) {
            int running = 0;
            if (curlModule().multi_perform(m_curl->multi, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* msg = curlModule().multi_info_read(m_curl->multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                    done = true;
                }
            }
            // Nothing running and no completion message means that none will come; waiting on
            // would never end.
            if (done || running == 0) break;
            curlModule().multi_poll(m_curl->multi, nullptr, 0, kPollMs, nullptr);
            if (request == Request::Upload && pump && !pumpError) {
                try {
                    pump();
                } catch (...) {
                    // End the transfer cleanly first; the caller gets the exception after.
                    pumpError = std::current_exception();
                    m_stop = true;
                }
            }
        }
        // Only the transfer is detached: the logged-in connection stays in the multi handle's
        // cache for the next request.
        curlModule().multi_remove_handle(m_curl->multi, e);
    }
    m_busy = false;
    m_curl->upload = nullptr;
    // libcurl stores the list pointers without copying the lists, so the handle must let go of
    // them before they are freed.
    curlModule().easy_setopt(e, CURLOPT_QUOTE, nullptr);
    curlModule().easy_setopt(e, CURLOPT_POSTQUOTE, nullptr);
    curlModule().slist_free_all(quote);
    curlModule().slist_free_all(postQuote);

    if (pumpError) {
        m_stop = false;
        std::rethrow_exception(pumpError);
    }
    outcome.ok = result == CURLE_OK;
    // Kept apart from other errors because after an upload it means that the data arrived and a
    // later command, such as the rename, was refused.
    outcome.quoteFailed = result == CURLE_QUOTE_ERROR;
    outcome.replies = m_curl->replies;
    outcome.body = m_curl->body;
    if (!outcome.ok)
        m_lastError = m_curl->errorText[0] ? QString::fromUtf8(m_curl->errorText)
                                           : QString::fromUtf8(curlModule().easy_strerror(result));
    return outcome;
}

// The current folder changes only after the server has accepted the new one. Its own PWD answer is
// preferred; without an absolute path in the replies, the requested path is kept.
bool FtpClient::enterFolder(const QString& absolutePath) {
    const Outcome outcome = perform(Request::ChangeFolder, urlFor(absolutePath));
    if (!outcome.ok) return false;
    std::optional<QString> reported;
    for (const QString& reply : outcome.replies)
        if (auto path = parsePwdReply(reply)) reported = path;
    m_cwd = reported && reported->startsWith(u'/') ? *reported : absolutePath;
    m_entries.clear(); // the last listing was of another folder
    return true;
}

bool FtpClient::ChangeDir(const QString& folder) {
    if (!m_connected || m_busy || hasControlCharacter(folder)) return false;
    if (folder.isEmpty()) return true;
    if (folder.startsWith(u'/')) return enterFolder(folder);
    // From "/" the name "a" gives "/a", from "/x" it gives "/x/a".
    return enterFolder(m_cwd.endsWith(u'/') ? m_cwd + folder : m_cwd + u'/' + folder);
}

bool FtpClient::ChangeDirUp() {
    if (!m_connected || m_busy) return false;
    return enterFolder(parentFolder(m_cwd));
}

QString FtpClient::RetrieveCurrentDir() const {
    return m_connected ? m_cwd : QString();
}

// Lists the current folder anew and returns the number of all entries, files included. Callers go
// through the indices from 0 and let GetFTPDirName pick out the folders. 0 stands for a failed
// listing as well as an empty one.
int FtpClient::GetFTPDirCount() {
    m_entries.clear();
    if (!m_connected || m_busy) return 0;
    Outcome outcome = perform(Request::List, urlFor(m_cwd));
    bool mlsd = m_mlsd;
    if (!outcome.ok && m_mlsd) {
        // Some servers announce MLST without MLSD: fall back to LIST for this connection.
        m_mlsd = false;
        mlsd = false;
        outcome = perform(Request::List, urlFor(m_cwd));
    }
    if (!outcome.ok) return 0;
    m_entries = parseListing(outcome.body, mlsd);
    return int(m_entries.size());
}

// Reads the list of the last GetFTPDirCount; name is left untouched when the result is false.
bool FtpClient::GetFTPDirName(int index, QString& name) const {
    if (index < 0 || index >= m_entries.size() || !m_entries[index].isFolder) return false;
    name = m_entries[index].name;
    return true;
}

QString FtpClient::partialName(const QString& fileName) {
    return QStringLiteral(".%1.part").arg(fileName);
}

// Uploads under a temporary name and renames at the end, so the final name does not show a
// half-written file. The rename travels with the upload as commands that follow it.
bool FtpClient::FTPPUT(const QString& localPath, const std::function<void()>& pump) {
    m_sent = 0;
    if (!m_connected || m_busy) return false;
    const QString name = QFileInfo(localPath).fileName();
    if (name.isEmpty() || hasControlCharacter(name)) {
        m_lastError = QStringLiteral("unsuitable file name");
        return false;
    }
    m_stop = false;
    const QString folder = m_cwd.endsWith(u'/') ? m_cwd : m_cwd + u'/';
    const QString part = partialName(name);
    const QStringList moveIntoPlace{QStringLiteral("RNFR ") + folder + part,
                                    QStringLiteral("RNTO ") + folder + name};
    Outcome outcome = perform(Request::Upload, urlFor(m_cwd, part), localPath, moveIntoPlace, pump);
    // Read and cleared together: if the flag stayed set, the progress callback could abort the
    // clean-up commands below.
    const bool stopped = m_stop;
    m_stop = false;
    const qint64 sent = m_sent; // the commands below report no progress of their own
    // A refused command comes only after the transfer, so the whole file is then on the server
    // under its temporary name.
    const bool transferred = outcome.ok || (!stopped && outcome.quoteFailed);
    if (!outcome.ok && transferred && !m_freeAfterRequest) {
        // Some servers refuse to rename onto an existing file: remove it, then rename again.
        const QString why = m_lastError;
        // Deletes the old file and repeats both rename commands in one request. If this fails too,
        // the message gives the reason of the first refusal.
        outcome = perform(Request::Commands, urlFor(m_cwd), {},
                          QStringList{QStringLiteral("DELE ") + folder + name} + moveIntoPlace);
        if (!outcome.ok)
            m_lastError = QStringLiteral("the upload was complete but could not take its name (%1)").arg(why);
    }
    if ((!outcome.ok || stopped) && !m_freeAfterRequest) {
        const QString why = stopped ? QStringLiteral("the upload was stopped") : m_lastError;
        // Removes the temporary file. The result is ignored, and the error text is put back
        // afterwards because this request may overwrite it.
        perform(Request::Commands, urlFor(m_cwd), {}, {QStringLiteral("DELE ") + folder + part});
        m_lastError = why;
    }
    m_sent = sent;
    // Carries out a FreeFTP that pump asked for, now that no request uses the handles.
    if (m_freeAfterRequest) FreeFTP();
    return outcome.ok && !stopped;
}

void FtpClient::StopFtp() {
    // Ignored when idle, so an early stop cannot end the next upload.
    if (m_busy) m_stop = true;
}

void FtpClient::FreeFTP() {
    if (m_busy) {
        // Called from the pump during an upload: end the upload, close when it returns.
        m_stop = true;
        m_freeAfterRequest = true;
        return;
    }
    m_freeAfterRequest = false;
    // Destroys the handles and with them the connection. The timeouts and the last error text are
    // kept, so the reason for a failure can still be read afterwards.
    m_curl.reset();
    m_connected = false;
    m_baseUrl.clear();
    m_cwd.clear();
    m_entries.clear();
    m_mlsd = false;
}

} // namespace pellucor
