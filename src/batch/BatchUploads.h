#pragma once

// Uploading a run's written files. BatchRun talks to a BatchUploader; FtpBatchUploader is the
// one over an FTP session.

#include "batch/FtpSettings.h"

#include <QString>

#include <functional>
#include <memory>

namespace pellucor {

class FtpUploadSession;
class Prompts;

class BatchUploader {
public:
    virtual ~BatchUploader() = default;
    // Before the first photo: connect. False when it failed (the person has been told): the run
    // does not start.
    virtual bool begin() = 0;
    // After a photo was written. Returns an empty text when it was uploaded, else why not.
    // stopRequested is polled during the transfer; true aborts it.
    virtual QString upload(const QString& path, const std::function<bool()>& stopRequested) = 0;
    // After the last photo.
    virtual void end() = 0;
    // The completion message's lines about the uploads.
    virtual QString summary() const = 0;
    // Why begin() or the last upload failed, in words.
    virtual QString lastFailure() const = 0;
};

// Connects with the account before the first photo, uploads every written file while reporting
// "Uploading... N % completed", disconnects after the last photo.
class FtpBatchUploader : public BatchUploader {
public:
    using Progress = std::function<void(const QString& text, int percent)>;
    FtpBatchUploader(FtpUploadSession& session, std::function<FtpAccount()> account, Progress progress = {});

    bool begin() override;
    QString upload(const QString& path, const std::function<bool()>& stopRequested) override;
    void end() override;
    QString summary() const override;
    QString lastFailure() const override;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

private:
    FtpUploadSession& m_session;
    std::function<FtpAccount()> m_account;
    Progress m_progress;
};

// An uploader with a connection of its own to account (one per worker of a parallel batch);
// its messages go to prompts.
std::unique_ptr<BatchUploader> makeFtpUploader(const FtpAccount& account, Prompts& prompts);

} // namespace pellucor
