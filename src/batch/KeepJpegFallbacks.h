#pragma once

// The photos of one run that could not keep their JPEG compression, counted by reason, so the
// headless batch says once per run why ("--keep-jpeg-compression: 3 photos re-encoded: the design
// resizes them"). Workers add from their own threads.

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>

namespace pellucor {

class KeepJpegFallbacks {
public:
    void add(const QString& reason);
    // One line per reason, the most frequent first (ties in the order of the reasons' text).
    QStringList lines() const;
    // The same for the batch window's completion message ("Keep the photo's own compression:
    // 3 photos re-encoded: the design resizes them"), a line per reason; empty when every photo
    // kept its compression.
    QString windowSummary() const;
    int count() const;

private:
    QStringList linesAfter(const QString& lead) const;
    mutable std::mutex m_lock;
    std::map<QString, int> m_reasons;
};

} // namespace pellucor
