#pragma once

// pellucor-batch --watch: a hot folder. Every photo that its writer closes in the folder, or that
// is moved into it, and every photo there at the start, goes through the headless batch once, with
// the same naming, overwrite, upload and memory rules. A photo still open for writing is not read:
// its writer's close announces it. The output folder's journal (WatchJournal) keeps what was done
// across restarts. A stop finishes the photo in progress.

#include "cli/BatchArguments.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace pellucor {

class Terminal;
class WatchJournal;

class HotFolder {
public:
    HotFolder(const BatchArguments& job, Terminal& terminal, const std::atomic<bool>& stop);
    ~HotFolder();

    // Watches until stop is set; returns the exit status (0 after a stop, 1 when the folder went
    // away or the journal cannot be written, 2 for a folder or template that cannot be used).
    int run();

    // The file is open for writing by some process (a Linux read lease cannot be had on it).
    // False where the file system cannot tell.
    static bool beingWritten(const QString& path);

private:
    void consider(const QString& path);
    void scanFolder();
    bool process(); // false when the journal cannot be written

    BatchArguments m_job;
    Terminal& m_terminal;
    const std::atomic<bool>& m_stop;
    QString m_folder; // absolute, ending with "/"
    std::unique_ptr<WatchJournal> m_journal;
    QStringList m_ready; // closed photos not yet processed, in the order they came
};

} // namespace pellucor
