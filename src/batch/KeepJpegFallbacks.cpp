/*
 * Tallies photos by reason under one mutex, then words a sorted copy of that tally for either lead
 * text.
 */
#include "batch/KeepJpegFallbacks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pellucor {

void KeepJpegFallbacks::add(const QString& reason) {
    std::lock_guard<std::mutex> hold(m_lock);
    // A reason not seen before starts at 0, so its first photo makes it 1.
    ++m_reasons[reason];
}

QStringList KeepJpegFallbacks::lines() const {
    return linesAfter(QStringLiteral("--keep-jpeg-compression"));
}

QString KeepJpegFallbacks::windowSummary() const {
    return linesAfter(QStringLiteral("Keep the photo's own compression")).join(u'\n');
}

QStringList KeepJpegFallbacks::linesAfter(const QString& lead) const {
    std::vector<std::pair<QString, int>> reasons;
    {
        // Held only for the copy, so sorting and wording never block a worker in add.
        std::lock_guard<std::mutex> hold(m_lock);
        reasons.assign(m_reasons.begin(), m_reasons.end());
    }
    // The map yields reasons in text order and a stable sort keeps it for ties: a=1, b=3, c=1
    // gives b, a, c.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList out;
    // The reason goes in with the last arg call, so a "%1" inside it stays as text.
    for (const auto& [reason, count] : reasons)
        out << QStringLiteral("%1: %2 %3 re-encoded: %4")
                   .arg(lead)
                   .arg(count)
                   .arg(count == 1 ? QStringLiteral("photo") : QStringLiteral("photos"), reason);
    return out;
}

int KeepJpegFallbacks::count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    int total = 0;
    for (const auto& entry : m_reasons)
        total += entry.second;
    return total;
}

} // namespace pellucor
