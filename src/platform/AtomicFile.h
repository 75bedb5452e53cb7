#pragma once

// A file that appears whole under its name or not at all: written into a temporary beside it,
// flushed to disk and then put in place of the target. Dropped without commit(), nothing changes.

#include "platform/ByteSink.h"

#include <QSaveFile>
#include <QString>

namespace pellucor {

class AtomicFile final : public ByteSink {
public:
    // Throws Error when the temporary cannot be created.
    explicit AtomicFile(const QString& path);
    // Written through the descriptor, so a full disk is named by its errno ("No space left on
    // device") rather than by whatever a buffered device makes of a short write.
    void put(const char* data, qsizetype size) override;
    void putAt(qint64 offset, const char* data, qsizetype size) override;
    using ByteSink::put;
    void commit();

private:
    QSaveFile m_file;
};

} // namespace pellucor
