#include "platform/HttpGet.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace pellucor {

namespace {

struct Body {
    QByteArray bytes;
    qsizetype limit = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    const qsizetype n = qsizetype(size * count);
    if (body->bytes.size() + n > body->limit) return 0; // too large: ends the request as a failure
    body->bytes.append(data, n);
    return size * count;
}

} // namespace

std::optional<QByteArray> httpGet(const QString& url, const HttpGetOptions& options) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return std::nullopt;
    CURL* e = curl.get();
    Body body;
    body.limit = options.maxBytes;
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    if (!options.userAgent.isEmpty()) curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.constData());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(e) != CURLE_OK) return std::nullopt;
    return body.bytes;
}

} // namespace pellucor
