#pragma once

// Asks the update server whether a newer version exists and tells the user. Run silently by
// the daily trigger at start-up and with every outcome reported from the update buttons.

#include "periphery/OwnVersion.h"
#include "platform/HttpGet.h"
#include "shell/Prompts.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pellucor {

inline constexpr const char* kUpdateFilePath = "/update/pl.txt";

inline constexpr const char* kUpdateNoData = "Can not updating, please check your network connection!";
inline constexpr const char* kUpdateLatest = "You have the latest version now.\nNo updates available now!";
inline constexpr const char* kUpdateServerError = "Server is unavailable, please try again later!";

// A version text as the server writes it, a decimal point whatever the user's locale (no group
// separators); 0 when it is not a finite number.
double versionNumber(const QString& text);

// What an update server's reply says: whether its first line announces a version newer than this
// one, and the announcement to show (the text after the first line up to "<download>", cut at
// "<link>"); none when the reply has no "<download>" mark.
struct UpdateReply {
    bool newer = false;
    std::optional<QString> announcement;
};
UpdateReply readUpdateReply(const QByteArray& body);

class UpdateCheck {
public:
    // serverAddress: scheme and host of the update server (http or https; a bare host means
    // https); empty means none is configured, which reads like an unreachable server.
    UpdateCheck(Prompts& prompts, QString serverAddress);

    // Short connect and total timeouts, a body of a few KB at most.
    void setHttpOptions(const HttpGetOptions& options) { m_http = options; }

    // automatic: say nothing unless a newer version is announced. Blocks while it fetches.
    void CheckNew(bool automatic);

    // What the daily start-up trigger runs.
    std::function<void()> silentCheck() {
        return [this] { CheckNew(true); };
    }

    QString updateUrl() const;

private:
    Prompts& m_prompts;
    QString m_server;
    HttpGetOptions m_http;
};

} // namespace pellucor
