#include "batch/MemoryBudget.h"

#include <QFile>

#include <algorithm>
#include <chrono>

#include <malloc.h>

namespace pellucor {
namespace {

constexpr qint64 kGB = 1024ll * 1024 * 1024;
constexpr qint64 kMB = 1024ll * 1024;
constexpr qint64 kBytesPerPixel = 16;

} // namespace

qint64 photoMemoryNeed(QSize pixels) {
    return qint64(std::max(pixels.width(), 0)) * std::max(pixels.height(), 0) * kBytesPerPixel;
}

QString memoryText(qint64 bytes) {
    if (bytes >= kGB) return QStringLiteral("%1 GB").arg(double(bytes) / double(kGB), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg((bytes + kMB - 1) / kMB);
}

MemoryBudget::MemoryBudget(qint64 limitBytes) : m_limit(std::max<qint64>(limitBytes, 1)) {}

qint64 MemoryBudget::machineDefault() {
    qint64 total = 0;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        while (!meminfo.atEnd()) {
            const QByteArray line = meminfo.readLine();
            if (!line.startsWith("MemTotal:")) continue;
            total = line.mid(9).trimmed().split(' ').value(0).toLongLong() * 1024;
            break;
        }
    }
    return std::max(total / 2, kGB);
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
