#include "cli/HotFolder.h"

#include "cli/HeadlessBatch.h"
#include "cli/Terminal.h"
#include "cli/WatchJournal.h"
#include "platform/Error.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace pellucor {
namespace {

// How often a wait for events looks at the stop flag.
constexpr int kPollMs = 200;

class InotifyFd {
public:
    InotifyFd() : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~InotifyFd() {
        if (fd >= 0) ::close(fd);
    }
    InotifyFd(const InotifyFd&) = delete;
    InotifyFd& operator=(const InotifyFd&) = delete;
    int fd;
};

QString outcomeWord(const BatchPhotoResult& result) {
    switch (result.outcome) {
    case BatchPhotoOutcome::Written:
        return QStringLiteral("written");
    case BatchPhotoOutcome::Skipped:
        return QStringLiteral("skipped");
    case BatchPhotoOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

HotFolder::HotFolder(const BatchArguments& job, Terminal& terminal, const std::atomic<bool>& stop)
    : m_job(job), m_terminal(terminal), m_stop(stop) {}

HotFolder::~HotFolder() = default;

bool HotFolder::beingWritten(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool busy = false;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        busy = errno == EAGAIN;
    ::close(fd);
    return busy;
}

void HotFolder::consider(const QString& path) {
    // Hidden names are the writers' own scratch files (a download's or a sync's part file).
    if (QFileInfo(path).fileName().startsWith(u'.') || m_ready.contains(path)) return;
    const auto key = WatchJournal::keyOf(path);
    if (!key || m_journal->contains(*key)) return;
    // Moved in while still open, or closed by one of several writers: the last close announces it.
    if (beingWritten(path)) return;
    m_ready << path;
}

void HotFolder::scanFolder() {
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        consider(m_folder + name);
}

bool HotFolder::process() {
    BatchArguments batch = m_job;
    batch.watchFolder.clear();
    batch.inputs = m_ready;
    m_ready.clear();
    bool journalFailed = false;
    auto record = [&](const QString& path, const QString& outcome) {
        if (const auto key = WatchJournal::keyOf(path)) {
            try {
                m_journal->record(*key, outcome);
            } catch (const Error& e) {
                if (!journalFailed) m_terminal.line(QStringLiteral("pellucor-batch: ") + e.message());
                journalFailed = true;
            }
        }
    };
    // The journal records each input's outcome.
    class JournalReport final : public HeadlessReport {
    public:
        JournalReport(const std::atomic<bool>& stop,
                      std::function<void(const QString&, const QString&)> record)
            : m_stop(stop), m_record(std::move(record)) {}
        void photoFinished(const QString& path, const BatchPhotoResult& result) override {
            // A photo a stop turned away (waiting for memory) was not processed: the next run
            // takes it. One skipped for another reason meanwhile is only looked at again.
            if (result.outcome == BatchPhotoOutcome::Skipped && m_stop.load()) return;
            m_record(path, outcomeWord(result));
        }
        void rejected(const QString& path) override { m_record(path, QStringLiteral("rejected")); }

    private:
        const std::atomic<bool>& m_stop;
        std::function<void(const QString&, const QString&)> m_record;
    } report(m_stop, record);
    runHeadlessBatch(batch, m_terminal, m_stop, &report);
    return !journalFailed;
}

int HotFolder::run() {
    const QFileInfo folder(m_job.watchFolder);
    if (!folder.isDir()) {
        m_terminal.line(QStringLiteral("pellucor-batch: --watch: %1 is no folder").arg(m_job.watchFolder));
        return kExitUsage;
    }
    m_folder = withTrailingSlash(folder.canonicalFilePath());
    if (const QString problem = templateProblem(m_job.templatePath); !problem.isEmpty()) {
        m_terminal.line(QStringLiteral("pellucor-batch: ") + problem);
        return kExitUsage;
    }
    const QString output = withTrailingSlash(m_job.outputFolder.isEmpty()
                                                 ? resolveFolders().dataFolder + QLatin1String("OutputPic/")
                                                 : m_job.outputFolder);
    if (!QDir().mkpath(output)) {
        m_terminal.line(QStringLiteral("pellucor-batch: the output folder %1 cannot be created").arg(output));
        return kExitSomeNotWritten;
    }
    // Outputs written into the watched folder would be taken as new photos, again and again.
    if (withTrailingSlash(QFileInfo(output).canonicalFilePath()) == m_folder) {
        m_terminal.line(
            QStringLiteral("pellucor-batch: --watch: the output folder cannot be the watched folder"));
        return kExitUsage;
    }
    m_job.outputFolder = output;
    // Nobody answers questions at a hot folder: existing outputs are kept unless told otherwise.
    if (!m_job.overwrite) m_job.overwrite = OverwriteMode::Skip;
    try {
        m_journal = std::make_unique<WatchJournal>(output);
    } catch (const Error& e) {
        m_terminal.line(QStringLiteral("pellucor-batch: ") + e.message());
        return kExitSomeNotWritten;
    }

    InotifyFd inotify;
    // Watched before the first look, so nothing closed in between is missed.
    if (inotify.fd < 0 ||
        inotify_add_watch(inotify.fd, QFile::encodeName(m_folder).constData(),
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        m_terminal.line(QStringLiteral("pellucor-batch: --watch: %1 cannot be watched: %2")
                            .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno))));
        return kExitSomeNotWritten;
    }
    if (!m_job.quiet)
        m_terminal.line(QStringLiteral("watching %1; writing to %2")
                            .arg(QDir::cleanPath(m_folder), QDir::cleanPath(output)));
    scanFolder();

    alignas(inotify_event) char buffer[64 * 1024];
    while (!m_stop.load()) {
        if (!m_ready.isEmpty()) {
            if (!process()) return kExitSomeNotWritten;
            continue;
        }
        pollfd p{inotify.fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue; // a timeout, or a signal: look at the stop flag
        for (;;) {
            const ssize_t n = ::read(inotify.fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    m_terminal.line(QStringLiteral("pellucor-batch: --watch: %1 was removed or moved away")
                                        .arg(QDir::cleanPath(m_folder)));
                    return kExitSomeNotWritten;
                }
                if (e->mask & IN_Q_OVERFLOW) {
                    scanFolder(); // events were lost: the folder itself says what is there
                } else if (e->len > 0 && !(e->mask & IN_ISDIR)) {
                    consider(m_folder + QFile::decodeName(e->name));
                }
            }
        }
    }
    return kExitAllWritten;
}

} // namespace pellucor
