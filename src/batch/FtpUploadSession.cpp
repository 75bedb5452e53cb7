/*
 * Runs a batch's transfers over one borrowed FTP client: begin() connects and enters the remote
 * folder, uploadFile() follows for each written file, and end() disconnects. The two counters and
 * the last failure text are reset by begin(), and the completion line is built from the counters.
 * A file that fails is counted and described instead of ending the run, so the next one can still
 * be tried.
 */
#include "batch/FtpUploadSession.h"

#include "batch/FtpSettingsModel.h" // the connection message

#include <QFile>

#include <exception>

namespace pellucor {

FtpUploadSession::FtpUploadSession(FtpClient& ftp, Prompts& prompts) : m_ftp(ftp), m_prompts(prompts) {}

bool FtpUploadSession::begin(const FtpAccount& account) {
    m_uploaded = 0;
    m_failures = 0;
    // A folder that cannot be entered fails like the connection: uploading into the login
    // folder instead would publish the files where nobody asked for them.
    m_lastFailure.clear();
    // The connection result is kept apart from the folder change so that the message below can
    // tell which of the two failed.
    const bool connected = m_ftp.InitFTP(account.host, account.port, account.user, account.password);
    if (!connected || !m_ftp.ChangeDir(account.folder)) {
        m_lastFailure = connected ? QStringLiteral("the remote folder %1 cannot be entered (%2)")
                                        .arg(account.folder, m_ftp.lastError())
                                  : QStringLiteral("cannot connect to %1:%2 (%3)")
                                        .arg(account.host, account.port, m_ftp.lastError());
        // Also needed when only the folder failed, since the connection is open by then.
        m_ftp.FreeFTP();
        m_prompts.titledMessage(QString::fromLatin1(kFtpConnectionFailedTitle),
                                QString::fromLatin1(kFtpConnectionFailed), Prompts::Icon::Information);
        return false;
    }
    return true;
}

bool FtpUploadSession::uploadFile(const QString& path, const Progress& progress,
                                  const StopRequested& stopRequested) {
    bool uploaded = false;
    m_lastFailure.clear();
    try {
        // The file is opened only to learn its size and whether it can be read; the inner block
        // closes it again before FTPPUT is given the path.
        qint64 total = 0;
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                m_lastFailure = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
                ++m_failures;
                return false;
            }
            total = file.size();
        }
        if (progress) progress(0, total);
        // A stop is only passed on to the client here; what FTPPUT then returns decides how the
        // file is counted.
        uploaded = m_ftp.FTPPUT(path, [&] {
            if (progress) progress(m_ftp.GetJD(), total);
            if (stopRequested && stopRequested()) m_ftp.StopFtp();
        });
        if (!uploaded) m_lastFailure = m_ftp.lastError();
    } catch (const std::exception& e) {
        // Exceptions thrown by the progress or stop callbacks end here too and count against this
        // file.
        uploaded = false;
        m_lastFailure = QString::fromLocal8Bit(e.what());
    }
    if (uploaded)
        ++m_uploaded;
    else
        ++m_failures;
    return uploaded;
}

void FtpUploadSession::end() {
    m_ftp.FreeFTP();
}

QString FtpUploadSession::progressText(qint64 sent, qint64 total) {
    // Multiplying first keeps the fraction until the division: 1 of 3 bytes gives 100 / 3 = 33,
    // not 0. An empty file stays at 0 and avoids dividing by zero.
    const qint64 percent = total > 0 ? sent * 100 / total : 0;
    return QStringLiteral("Uploading... %1 % completed").arg(percent);
}

QString FtpUploadSession::completionText(int uploaded, int failures) {
    return QStringLiteral("FTP: %1 image(s) has been uploaded successfully, %2 image(s) failed.")
        .arg(uploaded)
        .arg(failures);
}

} // namespace pellucor
