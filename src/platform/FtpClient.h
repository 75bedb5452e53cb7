#pragma once

// FTP client over libcurl with the ten operations the upload and the FTP settings window rely
// on. One object holds at most one logged-in control connection; every operation refers to it.
//
// Design: one curl easy handle run through one multi handle whose connection cache holds a
// single connection, so consecutive operations reuse the same login. curl re-enters the folder
// named in each URL, so the client keeps the remote current folder itself (as the server's PWD
// reported it) and names it with an absolute path in every request; nothing ever changes the
// server's folder behind curl's back.
//
// The password goes to curl through its own option, never into a URL, and is kept nowhere
// but in curl's handle; lastError() texts come from curl and never contain it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pellucor {

// curl takes the reply timeout in whole seconds, so all three are seconds.
struct FtpTimeouts {
    int connectSeconds = 10;  // TCP (and TLS) connect, also of each data connection
    int responseSeconds = 15; // any single server reply, the greeting included
    int lowSpeedSeconds = 15; // a data transfer below one byte per second this long fails
};

// One entry of a folder listing. Only folders are ever offered to the user.
struct FtpListEntry {
    QString name;
    bool isFolder = false;
};

// Parses one line of an MLSD reply ("fact=value;...; name"). Entries of type cdir and pdir
// (the folder itself, its parent) are not folders to list.
std::optional<FtpListEntry> parseMlsdLine(const QString& line);
// Parses one line of a LIST reply in the Unix "ls -l" form or the DOS form
// ("01-31-26  10:00AM  <DIR>  name"). "." and ".." are not folders to list; symbolic links
// are not taken as folders (the listing does not say what they point to).
std::optional<FtpListEntry> parseListLine(const QString& line);
// The entries of a whole MLSD (mlsd true) or LIST reply body, lines split at LF or CR LF.
QList<FtpListEntry> parseListing(const QByteArray& body, bool mlsd);

// The path inside the first pair of double quotes of a 257 reply, with doubled quotes undone.
std::optional<QString> parsePwdReply(const QString& line);

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setTimeouts(const FtpTimeouts& timeouts) { m_timeouts = timeouts; }

    // Connects and logs in; closes any previous connection first. host is a name or an address;
    // "ftps://host" asks for explicit TLS and fails when the server does not offer it. port is
    // decimal text 1..65535. On success the remote current folder is the login folder.
    bool InitFTP(const QString& host, const QString& port, const QString& user, const QString& password);

    // Changes the remote current folder to a name inside it or to an absolute path; false (and
    // no change) when the server refuses. An empty name changes nothing.
    bool ChangeDir(const QString& folder);
    // Changes to the parent of the remote current folder; the root stays the root.
    bool ChangeDirUp();
    // The remote current folder's path as the server reported it; empty when not connected.
    QString RetrieveCurrentDir() const;

    // Lists the remote current folder (MLSD when the server offers it, else LIST) and returns
    // the number of entries; 0 when the listing fails.
    int GetFTPDirCount();
    // True when entry index of the last listing is a folder; name then holds it.
    bool GetFTPDirName(int index, QString& name) const;

    // Uploads a local file into the remote current folder under its own file name. pump (may be
    // empty) is called repeatedly while it transfers (at least every 50 ms) so the caller's
    // events keep flowing; StopFtp and GetJD are the only operations it may use. False when the file cannot
    // be read, the transfer fails, or StopFtp was called during it. The file travels under a hidden temporary
    // name and is renamed into place once it is complete, so a broken transfer never leaves a half file under
    // the real name (the temporary file is deleted when the server still answers).
    bool FTPPUT(const QString& localPath, const std::function<void()>& pump = {});
    // The temporary remote name of an upload of fileName.
    static QString partialName(const QString& fileName);
    // Bytes of the current (or last) upload sent so far.
    qint64 GetJD() const { return m_sent; }
    // Aborts the current upload; without one, does nothing.
    void StopFtp();

    // Closes the connection and releases its resources.
    void FreeFTP();

    bool isConnected() const { return m_connected; }
    // curl's description of the last failure, for diagnostics; never holds the password.
    const QString& lastError() const { return m_lastError; }

private:
    friend struct FtpProgressHook;
    struct Curl;
    enum class Request { Probe, ChangeFolder, List, Upload, Commands };
    struct Outcome {
        bool ok = false;
        bool quoteFailed = false; // the request went through, a command after it did not
        QStringList replies;      // server reply lines seen during the request
        QByteArray body;          // listing data
    };

    QString urlFor(const QString& folder, const QString& fileName = QString()) const;
    // commands: FTP commands sent after the request (Upload, Commands); a failing one fails it.
    Outcome perform(Request request, const QString& url, const QString& localPath = QString(),
                    const QStringList& commands = {}, const std::function<void()>& pump = {});
    bool enterFolder(const QString& absolutePath);

    std::unique_ptr<Curl> m_curl;
    FtpTimeouts m_timeouts;

    bool m_connected = false;
    QString m_baseUrl; // scheme://host:port
    bool m_requireTls = false;
    bool m_mlsd = false; // the server announced MLST in its FEAT reply
    QString m_cwd;       // remote current folder, absolute
    QList<FtpListEntry> m_entries;

    bool m_busy = false; // a request is running (the pump may call back into us)
    bool m_stop = false;
    bool m_freeAfterRequest = false;
    qint64 m_sent = 0;
    QString m_lastError;
};

} // namespace pellucor
