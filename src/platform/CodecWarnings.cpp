/*
 * Passes codec warnings to one process-wide handler, or to stderr when none is set, with a mutex
 * guarding the handler.
 */
#include "platform/CodecWarnings.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace pellucor {

namespace {

std::mutex g_lock;
CodecWarningHandler g_handler;

} // namespace

CodecWarningHandler setCodecWarningHandler(CodecWarningHandler handler) {
    const std::lock_guard<std::mutex> guard(g_lock);
    return std::exchange(g_handler, std::move(handler));
}

void codecWarning(const QString& message) {
    CodecWarningHandler handler;
    {
        // The handler is copied under the lock but called after its release, so it may itself warn
        // or install another handler without deadlock.
        const std::lock_guard<std::mutex> guard(g_lock);
        handler = g_handler;
    }
    if (handler) {
        handler(message);
        return;
    }
    std::fprintf(stderr, "warning: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace pellucor
