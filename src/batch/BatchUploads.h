#pragma once

#include "batch/FtpSettings.h"

#include <QString>

#include <functional>

namespace pellucor {

class BatchRun;
class FtpUploadSession;

// Connects a run's upload hooks to an FTP session: connect with the account before the first
// photo, upload every written file while showing "Uploading... N % completed", disconnect after
// the last photo, and the completion message's FTP line. A stop request aborts the upload.
// progress gets the text and the percent; the front end updates its bar and lets events run.
void attachUploads(BatchRun& run, FtpUploadSession& session, std::function<FtpAccount()> account,
                   std::function<void(const QString& text, int percent)> progress = {});

} // namespace pellucor
