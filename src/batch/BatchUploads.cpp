#include "batch/BatchUploads.h"

#include "batch/BatchRun.h"
#include "batch/FtpUploadSession.h"

namespace pellucor {

void attachUploads(BatchRun& run, FtpUploadSession& session, std::function<FtpAccount()> account,
                   std::function<void(const QString& text, int percent)> progress) {
    run.uploadBegin = [&session, account = std::move(account)] { return session.begin(account()); };
    run.uploadFile = [&run, &session, progress = std::move(progress)](const QString& path) {
        const auto onProgress = [&progress](qint64 sent, qint64 total) {
            if (progress)
                progress(FtpUploadSession::progressText(sent, total),
                         total > 0 ? int(sent * 100 / total) : 0);
        };
        return session.uploadFile(path, onProgress, [&run] { return run.stopRequested(); });
    };
    run.uploadEnd = [&session] { session.end(); };
    run.uploadSummary = [&session](int) { return session.completionText(); };
}

} // namespace pellucor
