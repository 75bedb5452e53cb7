#include "batch/MemoryBudget.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pellucor {
namespace {

constexpr qint64 kGB = 1024ll * 1024 * 1024;
constexpr qint64 kMB = 1024ll * 1024;
constexpr qint64 kBytesPerPixel = 16;

} // namespace

qint64 photoMemoryNeed(QSize pixels) {
    return qint64(std::max(pixels.width(), 0)) * std::max(pixels.height(), 0) * kBytesPerPixel;
}

MemoryBudget::MemoryBudget(qint64 limitBytes) : m_limit(std::max<qint64>(limitBytes, 1)) {}

namespace {

// The whole of a small file. Files under /proc and /sys report a size of 0, so it is read until
// its end rather than up to its size; empty when it cannot be read.
QByteArray readSmallFile(const QString& path) {
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, n);
        if (bytes.size() > (1 << 20)) break; // no file of these is anywhere near as long
    }
    ::close(fd);
    return bytes;
}

std::optional<qint64> positive(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0) return std::nullopt;
    return value;
}

void takeSmaller(std::optional<qint64>& least, std::optional<qint64> value) {
    if (value && (!least || *value < *least)) least = value;
}

std::optional<qint64> memTotal(const QString& meminfo) {
    for (const QByteArray& line : readSmallFile(meminfo).split('\n')) {
        if (!line.startsWith("MemTotal:")) continue;
        const QByteArray kB = line.mid(9).trimmed().split(' ').value(0);
        if (const auto value = positive(kB); value && *value < (qint64(1) << 53)) return *value * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

// A limit file's value; "max" and v1's "no limit" (a page-rounded 2^63 − 1) are none.
std::optional<qint64> limitFile(const QString& path) {
    const QByteArray text = readSmallFile(path).trimmed();
    if (text.isEmpty() || text == "max") return std::nullopt;
    const auto value = positive(text);
    if (!value || *value >= (qint64(1) << 62)) return std::nullopt;
    return value;
}

// The smallest limit of the group at relative and of every group above it, up to base.
std::optional<qint64> groupLimit(const QString& base, QString relative, const char* file) {
    std::optional<qint64> least;
    relative = QDir::cleanPath(QLatin1Char('/') + relative);
    for (;;) {
        takeSmaller(least, limitFile(base + (relative == QLatin1String("/") ? QString() : relative) +
                                     QLatin1Char('/') + QLatin1String(file)));
        if (relative == QLatin1String("/")) break;
        relative = relative.left(std::max<qsizetype>(1, relative.lastIndexOf(QLatin1Char('/'))));
    }
    return least;
}

std::optional<qint64> cgroupLimit(const MemoryLimitSources& sources) {
    std::optional<qint64> least;
    // Lines "hierarchy:controllers:path": "0::path" for v2, "N:...memory...:path" for v1. Inside a
    // container the path may be the host's while the container sees its own group at the root:
    // the root's file counts too.
    for (const QByteArray& line : readSmallFile(sources.selfCgroup).split('\n')) {
        const QByteArrayList fields = line.split(':');
        if (fields.size() < 3) continue;
        const QString path = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].isEmpty()) {
            takeSmaller(least, groupLimit(sources.cgroupRoot, path, "memory.max"));
        } else if (fields[1].split(',').contains("memory")) {
            takeSmaller(least, groupLimit(sources.cgroupRoot + QLatin1String("/memory"), path,
                                          "memory.limit_in_bytes"));
        }
    }
    return least;
}

std::optional<qint64> addressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 62));
}

} // namespace

std::optional<qint64> memoryAvailableToProcess(const MemoryLimitSources& sources) {
    std::optional<qint64> least = memTotal(sources.meminfo);
    takeSmaller(least, sources.addressSpace ? *sources.addressSpace : addressSpaceLimit());
    takeSmaller(least, cgroupLimit(sources));
    return least;
}

qint64 MemoryBudget::machineDefault(const MemoryLimitSources& sources) {
    const std::optional<qint64> available = memoryAvailableToProcess(sources);
    if (!available) return kGB;
    return std::max(*available / 2, 256 * kMB);
}

QString MemoryBudget::refusal(qint64 need) const {
    if (need <= m_limit) return {};
    return QStringLiteral("needs %1, more than the memory budget of %2")
        .arg(memoryText(need), memoryText(m_limit));
}

bool MemoryBudget::acquire(qint64 need, const std::atomic<bool>* stop) {
    if (need > m_limit) return false;
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_held + need > m_limit) {
        // About to wait: what the heap keeps of finished photos goes back to the system first.
        hold.unlock();
        malloc_trim(0);
        hold.lock();
    }
    // Polled now and then, so a stop request ends the wait without anyone notifying.
    while (m_held + need > m_limit) {
        if (stop && stop->load()) return false;
        ++m_waiting;
        m_freed.wait_for(hold, std::chrono::milliseconds(50));
        --m_waiting;
    }
    m_held += need;
    return true;
}

void MemoryBudget::release(qint64 need) {
    bool someoneWaits = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_held = std::max<qint64>(0, m_held - need);
        someoneWaits = m_waiting > 0;
    }
    // The batch keeps freed photo memory in its heap for the next photo (fewer page faults); when
    // another photo waits for room, that memory is handed back to the system first, so what the
    // budget counts is what the process holds.
    if (someoneWaits) malloc_trim(0);
    m_freed.notify_all();
}

qint64 MemoryBudget::held() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_held;
}

} // namespace pellucor
