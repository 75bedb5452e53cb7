#pragma once

// A small, bounded HTTP GET over libcurl: http and https only (redirects too), short timeouts,
// a cap on the body. The system's proxy settings (the usual proxy variables) apply.

#include <QByteArray>
#include <QString>

#include <optional>

namespace pellucor {

struct HttpGetOptions {
    qsizetype maxBytes = 16 * 1024;
    int connectTimeoutMs = 5000;
    int totalTimeoutMs = 10000;
    int maxRedirects = 3;
    QByteArray userAgent;
};

// The body of a successful (2xx) response, or nullopt: unreachable host, timeout, an error
// status, a body larger than maxBytes, or a URL (or redirect) that is not http or https.
std::optional<QByteArray> httpGet(const QString& url, const HttpGetOptions& options = {});

} // namespace pellucor
