/*
 * Adapts FTP session calls to what a batch run expects: a yes or no at the start, then one reason
 * text per file. FtpBatchUploader borrows its session from the caller, while OwningFtpUploader
 * wraps one around a client and session of its own. A run calls begin() once, upload() per written
 * file, then end().
 */
#include "batch/BatchUploads.h"

#include "batch/FtpUploadSession.h"
#include "platform/FtpClient.h"

namespace pellucor {

FtpBatchUploader::FtpBatchUploader(FtpUploadSession& session, std::function<FtpAccount()> account,
                                   Progress progress)
    : m_session(session), m_account(std::move(account)), m_progress(std::move(progress)) {}

bool FtpBatchUploader::begin() {
    // The account is asked for at each begin() rather than kept from construction, so a change to
    // it counts from the next run.
    return m_session.begin(m_account());
}

QString FtpBatchUploader::upload(const QString& path, const std::function<bool()>& stopRequested) {
    const auto onProgress = [this](qint64 sent, qint64 total) {
        // Whole percent, rounded down: 50 of 200 bytes gives 25. A total of 0 gives 0 instead of a
        // division by zero.
        if (m_progress)
            m_progress(FtpUploadSession::progressText(sent, total), total > 0 ? int(sent * 100 / total) : 0);
    };
    if (m_session.uploadFile(path, onProgress, stopRequested)) return {};
    const QString why = m_session.lastFailure();
    // An empty return means success, so a failure without a text of its own must still get one.
    return why.isEmpty() ? QStringLiteral("the upload failed") : why;
}

void FtpBatchUploader::end() {
    m_session.end();
}

QString FtpBatchUploader::summary() const {
    return m_session.completionText();
}

QString FtpBatchUploader::lastFailure() const {
    return m_session.lastFailure();
}

namespace {

// Holds the client and the session the uploader works through.
class OwningFtpUploader : public BatchUploader {
public:
    OwningFtpUploader(const FtpAccount& account, Prompts& prompts)
        : m_session(m_client, prompts), m_uploader(m_session, [account] { return account; }) {}
    bool begin() override { return m_uploader.begin(); }
    QString upload(const QString& path, const std::function<bool()>& stopRequested) override {
        return m_uploader.upload(path, stopRequested);
    }
    void end() override { m_uploader.end(); }
    QString summary() const override { return m_uploader.summary(); }
    QString lastFailure() const override { return m_uploader.lastFailure(); }

private:
    // The order matters: each member is built with a reference to the one before it and destroyed
    // ahead of it.
    FtpClient m_client;
    FtpUploadSession m_session;
    FtpBatchUploader m_uploader;
};

} // namespace

std::unique_ptr<BatchUploader> makeFtpUploader(const FtpAccount& account, Prompts& prompts) {
    return std::make_unique<OwningFtpUploader>(account, prompts);
}

} // namespace pellucor
