/*
 * Performs one blocking GET through the curl module and collects the body in memory, up to a
 * limit. A transfer that fails at any point gives nullopt, never a partial body.
 */
#include "platform/HttpGet.h"

#include "platform/CurlEntries.h"
#include "platform/Error.h"

#include <memory>
#include <mutex>

namespace pellucor {

namespace {

struct Body {
    QByteArray bytes;
    qsizetype limit = 0;
};

// libcurl treats a return value other than the byte count it passed as a write error and stops the
// transfer. With a limit of 16384 and 16000 bytes held, a piece of 384 still fits and one of 385
// is refused.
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
    try {
        // When the call throws, the flag stays unset, so a later request tries again.
        std::call_once(once, [] { curlModule().global_init(CURL_GLOBAL_DEFAULT); });
    } catch (const Error&) {
        return std::nullopt; // without the curl module there is no network: the same answer
    }

    // The deleter releases the handle on each return path below.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curlModule().easy_init(), curlModule().easy_cleanup);
    if (!curl) return std::nullopt;
    CURL* e = curl.get();
    Body body;
    body.limit = options.maxBytes;
    const QByteArray urlBytes = url.toUtf8();
    curlModule().easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curlModule().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curlModule().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlModule().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curlModule().easy_setopt(e, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curlModule().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curlModule().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curlModule().easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
    curlModule().easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // Refuses a size announced beforehand; onBody enforces the limit when the length is not known
    // in advance.
    curlModule().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    if (!options.userAgent.isEmpty())
        curlModule().easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.constData());
    curlModule().easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curlModule().easy_setopt(e, CURLOPT_WRITEDATA, &body);
    if (curlModule().easy_perform(e) != CURLE_OK) return std::nullopt;
    return body.bytes;
}

} // namespace pellucor
