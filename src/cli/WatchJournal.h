#pragma once

// The photos a hot folder has processed into one output folder, so that a restart does none of
// them again. One line per photo, appended and synced as each is done: "<size> <mtime ns>
// <outcome> <path, percent-encoded>". A photo is known by its path, size and modification time:
// the same name written anew is a new photo. A line cut short by a crash is ignored.

#include <QSet>
#include <QString>

#include <optional>

namespace pellucor {

class WatchJournal {
public:
    static constexpr const char* kFileName = ".pellucor-watch.journal";

    struct Key {
        QString path;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        QString text() const;
    };

    // Reads the journal of outputFolder (ending with "/"), keeps only the lines of files that are
    // still there unchanged, and opens it for appending. Throws Error when it cannot be written.
    explicit WatchJournal(const QString& outputFolder);
    ~WatchJournal();
    WatchJournal(const WatchJournal&) = delete;
    WatchJournal& operator=(const WatchJournal&) = delete;

    // The file's key as it is now; nothing when it is gone or no regular file.
    static std::optional<Key> keyOf(const QString& path);

    bool contains(const Key& key) const { return m_done.contains(key.text()); }
    // outcome: one word (written, skipped, failed, rejected). Throws Error when the line cannot be
    // written.
    void record(const Key& key, const QString& outcome);

    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    QSet<QString> m_done;
};

} // namespace pellucor
