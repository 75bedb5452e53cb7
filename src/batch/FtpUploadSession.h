#pragma once

// The upload side of a batch run: connect before the first photo, upload each written file
// with progress and stop, count the failures, disconnect after the last photo.

#include "batch/FtpSettings.h"
#include "platform/FtpClient.h"
#include "shell/Prompts.h"

#include <QString>

#include <functional>

namespace pellucor {

class FtpUploadSession {
public:
    // sent and total bytes of the file being uploaded; called once with 0 before the transfer
    // and then repeatedly (at least every 50 ms) while it runs. The desktop program updates its
    // progress bar there and lets its events run.
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    // Asked at every progress step; true aborts the upload.
    using StopRequested = std::function<bool()>;

    FtpUploadSession(FtpClient& ftp, Prompts& prompts);

    // Before the first photo: resets the counts, connects with the account (the texts of the
    // settings window's boxes) and enters its remote folder. When either fails, shows
    // "FTP service connection failed." and returns false: the run does not start.
    bool begin(const FtpAccount& account);

    // After a photo has been written: uploads it into the remote folder. A file that cannot be
    // read, a failed or a stopped upload counts as a failure. Returns whether it was uploaded.
    bool uploadFile(const QString& path, const Progress& progress, const StopRequested& stopRequested);

    // After the last photo.
    void end();

    int uploaded() const { return m_uploaded; }
    // Why begin() or the last upload failed, in words; empty after a success.
    const QString& lastFailure() const { return m_lastFailure; }
    int failures() const { return m_failures; }

    // "Uploading... N % completed", N the whole percent of sent in total, cut toward zero.
    static QString progressText(qint64 sent, qint64 total);
    // The FTP line of the completion message, placed after two line breaks.
    static QString completionText(int uploaded, int failures);
    QString completionText() const { return completionText(m_uploaded, m_failures); }

private:
    FtpClient& m_ftp;
    Prompts& m_prompts;
    int m_uploaded = 0;
    int m_failures = 0;
    QString m_lastFailure;
};

} // namespace pellucor
