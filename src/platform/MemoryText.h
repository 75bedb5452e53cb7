#pragma once

// Sizes of memory in the words of messages: "6.1 GB", "512 MB".

#include <QString>

namespace pellucor {

inline QString memoryText(qint64 bytes) {
    constexpr qint64 kGB = 1024ll * 1024 * 1024;
    constexpr qint64 kMB = 1024ll * 1024;
    if (bytes >= kGB) return QStringLiteral("%1 GB").arg(double(bytes) / double(kGB), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg((bytes + kMB - 1) / kMB);
}

} // namespace pellucor
