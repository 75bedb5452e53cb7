#pragma once

// The memory a batch may take. Before a photo is decoded its need is estimated from its header;
// a photo that could never fit is refused with the reason, and workers wait rather than together
// take more than the budget (fewer large photos at once instead of a failed allocation).

#include "platform/MemoryText.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace pellucor {

// Bytes a photo of size pixels needs while it is rendered and written: the decoded picture, the
// rotated and cropped one, the shown one, the effect's 24-bit copy, the output picture and the
// encoder's rows, measured at about 16 bytes a pixel for large photos.
qint64 photoMemoryNeed(QSize pixels);

// Where the memory a process may have is read; tests point these at files of their own.
struct MemoryLimitSources {
    QString meminfo = QStringLiteral("/proc/meminfo");
    QString selfCgroup = QStringLiteral("/proc/self/cgroup");
    QString cgroupRoot = QStringLiteral("/sys/fs/cgroup");
    // The address-space limit in bytes (empty: none); unset: the process's own (RLIMIT_AS).
    std::optional<std::optional<qint64>> addressSpace;
};

// The memory this process may have: the smallest of the machine's memory (MemTotal), the
// address-space limit and the memory limit of its control group and of every group above it
// (cgroup v2 memory.max, v1 memory.limit_in_bytes). Empty when none of them can be read.
std::optional<qint64> memoryAvailableToProcess(const MemoryLimitSources& sources = {});

class MemoryBudget {
public:
    explicit MemoryBudget(qint64 limitBytes);
    // Half the memory the process may have (memoryAvailableToProcess), at least 256 MB; 1 GB when
    // nothing can be read. The other half is for the program itself, the design and the encoders.
    static qint64 machineDefault(const MemoryLimitSources& sources = {});
    qint64 limit() const { return m_limit; }

    // Why a need can never fit (empty when it can): "needs 6.1 GB, more than the memory budget
    // of 4.0 GB".
    QString refusal(qint64 need) const;
    // Waits until need fits beside what is held, then holds it. False at once when it can never
    // fit, or when stop turns true while waiting.
    bool acquire(qint64 need, const std::atomic<bool>* stop = nullptr);
    void release(qint64 need);
    qint64 held() const;

private:
    const qint64 m_limit;
    mutable std::mutex m_lock;
    std::condition_variable m_freed;
    qint64 m_held = 0;
    int m_waiting = 0;
};

// Holds a need for its lifetime.
class MemoryReservation {
public:
    MemoryReservation() = default;
    MemoryReservation(MemoryBudget& budget, qint64 need) : m_budget(&budget), m_need(need) {}
    ~MemoryReservation() {
        if (m_budget) m_budget->release(m_need);
    }
    MemoryReservation(const MemoryReservation&) = delete;
    MemoryReservation& operator=(const MemoryReservation&) = delete;

private:
    MemoryBudget* m_budget = nullptr;
    qint64 m_need = 0;
};

} // namespace pellucor
