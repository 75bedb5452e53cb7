#pragma once

// A file that appears whole under its name or not at all: written into a hidden scratch file beside
// it, flushed to disk and then renamed in place of the target. Dropped without a commit, nothing
// changes and the scratch file goes.
//
// Safe in a folder others can write to: the scratch file gets an unpredictable name and is created
// only if nothing is there (never through a link), and the rename replaces the target's directory
// entry, never the file a link there points to. While it is written the scratch file holds an
// exclusive lock, which the system drops when its process dies: removeAbandoned() takes only files
// nobody holds, so a live run on this or another machine of a shared folder keeps its own.

#include "platform/ByteSink.h"

#include <QString>

namespace pellucor {

class AtomicFile final : public ByteSink {
public:
    // Throws Error when the scratch file cannot be created.
    explicit AtomicFile(const QString& path);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The name the file will have.
    const QString& targetPath() const { return m_target; }
    // Written through the descriptor, so a full disk is named by its errno ("No space left on
    // device") rather than by whatever a buffered device makes of a short write.
    void put(const char* data, qsizetype size) override;
    void putAt(qint64 offset, const char* data, qsizetype size) override;
    using ByteSink::put;

    // Flushed and put in place of whatever is at the target's name. Throws Error.
    void commit();
    // Flushed and put at the target's name only while nothing is there: false (the scratch file
    // kept for another try or the destructor) when something is. Throws Error on other failures.
    bool commitIfAbsent();
    // The scratch file goes; the target is left as it is.
    void discard();

    // Removes the scratch files in folder whose writers are gone (their lock is free) and that
    // are older than a minute (a writer takes its lock right after creating the file); answers how
    // many. Only names this class makes are looked at.
    static int removeAbandoned(const QString& folder);

private:
    void flush();
    void placed();
    [[noreturn]] void writeFailed(long result);

    QString m_target;
    QByteArray m_name;    // the target's name in its folder
    QByteArray m_scratch; // the scratch file's name in the same folder
    int m_dir = -1;
    int m_fd = -1;
    bool m_synced = false;
    bool m_done = false; // placed or discarded
};

} // namespace pellucor
