/*
 * Writes a file under a random scratch name in the target's folder and gives it the real name only
 * when it is complete, so a reader sees the old file or the whole new one. The constructor opens
 * the folder and a locked scratch file, put and putAt fill it, and commit or commitIfAbsent syncs
 * and renames it. Any other ending, including destruction without a commit, goes through discard,
 * which removes the scratch file. The lock is what lets removeAbandoned tell a file in use from
 * one left by a process that died.
 */
#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor {

namespace {

constexpr char kPrefix[] = ".pellucor-";
constexpr char kSuffix[] = ".part";
constexpr int kRandomLetters = 16;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// A writer locks its scratch file right after creating it; a file younger than this may be one
// whose lock is not taken yet.
constexpr time_t kAbandonedAfterSeconds = 60;

QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the finished scratch file could not take the target's name.
QString placingError() {
    if (errno == ENOENT)
        return QStringLiteral("its scratch file was removed by someone else while it was written");
    return lastError();
}

QByteArray randomScratchName() {
    unsigned char random[kRandomLetters];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop runs
    // until the buffer is full.
    while (got < sizeof random) {
        const ssize_t n = getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw Error(QStringLiteral("cannot create the file (no random name: %1)").arg(lastError()));
        got += size_t(n);
    }
    QByteArray name(kPrefix);
    // The -1 leaves out the terminating zero, giving 36 letters: byte 36 wraps round to "a" and
    // byte 255 gives index 3, "d".
    for (unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name + kSuffix;
}

bool isScratchName(const char* name) {
    const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    if (std::strlen(name) != prefix + kRandomLetters + suffix) return false;
    if (std::strncmp(name, kPrefix, prefix) != 0) return false;
    if (std::strcmp(name + prefix + kRandomLetters, kSuffix) != 0) return false;
    // strchr also finds the terminating zero of kLetters, hence the separate test for 0.
    for (int i = 0; i < kRandomLetters; ++i)
        if (!std::strchr(kLetters, name[prefix + size_t(i)]) || name[prefix + size_t(i)] == 0) return false;
    return true;
}

int openFolder(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : m_target(path) {
    const QFileInfo info(path);
    m_name = QFile::encodeName(info.fileName());
    if (m_name.isEmpty()) throw Error(QStringLiteral("cannot create the file (no file name)"));
    // Later calls name files relative to this descriptor, so scratch file and target stay in the
    // same folder even if its path is renamed meanwhile.
    m_dir = openFolder(info.absolutePath());
    if (m_dir < 0) throw Error(QStringLiteral("cannot create the file (%1)").arg(lastError()));
    // The name is new with every try: a name found taken is never reused, whatever is there.
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        m_scratch = randomScratchName();
        // O_EXCL makes the call fail on any existing entry, a symbolic link included, instead of
        // opening it.
        m_fd = ::openat(m_dir, m_scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
        // Only a taken name is worth another try; other errors would just repeat.
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        // The text is taken before close can change errno. The folder is closed by hand because a
        // throwing constructor never reaches the destructor.
        const QString why = lastError();
        ::close(m_dir);
        m_dir = -1;
        throw Error(QStringLiteral("cannot create the file (%1)").arg(why));
    }
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    // A file that is replaced keeps its permissions.
    struct stat existing {};
    // A symbolic link at the target is not followed: it lends no permissions, and the later rename
    // replaces the link itself.
    if (::fstatat(m_dir, m_name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode))
        ::fchmod(m_fd, existing.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
    discard();
    if (m_dir >= 0) ::close(m_dir);
}

// May be called repeatedly: m_done guards the unlink and m_fd the close. After a commit m_done is
// already set, so the destructor removes nothing.
void AtomicFile::discard() {
    // Unlinked while still locked: nobody else ever takes it for abandoned.
    if (!m_done && m_dir >= 0) ::unlinkat(m_dir, m_scratch.constData(), 0);
    m_done = true;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Reads errno first, since the unlink and close in discard may overwrite it. It always throws, so
// the write loops never go on after a failure.
void AtomicFile::writeFailed(long result) {
    const QString why = result < 0 ? lastError() : QStringLiteral("nothing written");
    discard();
    throw Error(QStringLiteral("cannot write the file (%1)").arg(why));
}

void AtomicFile::put(const char* data, qsizetype size) {
    if (m_fd < 0) throw Error(QStringLiteral("cannot write the file (it is closed)"));
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(long(n));
        // A write may take only part of the data; the next round continues behind it.
        done += n;
    }
}

// pwrite leaves the file position alone, so a following put continues where the last put ended.
void AtomicFile::putAt(qint64 offset, const char* data, qsizetype size) {
    if (m_fd < 0) throw Error(QStringLiteral("cannot write the file (it is closed)"));
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(long(n));
        done += n;
    }
}

void AtomicFile::flush() {
    if (m_done || m_fd < 0) throw Error(QStringLiteral("cannot write the file (it is closed)"));
    if (m_synced) return;
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fdatasync(m_fd) != 0) writeFailed(-1);
    m_synced = true;
}

void AtomicFile::placed() {
    m_done = true;
    // The lock went on until the name was taken: no clean-up could take the file before.
    ::close(m_fd);
    m_fd = -1;
}

void AtomicFile::commit() {
    flush();
    if (::renameat(m_dir, m_scratch.constData(), m_dir, m_name.constData()) != 0) {
        const QString why = placingError();
        discard();
        throw Error(QStringLiteral("cannot write the file (%1)").arg(why));
    }
    placed();
}

// On false the scratch file stays open and locked, so the caller can still replace the target with
// commit or let the destructor discard it.
bool AtomicFile::commitIfAbsent() {
    flush();
    if (::renameat2(m_dir, m_scratch.constData(), m_dir, m_name.constData(), RENAME_NOREPLACE) == 0) {
        placed();
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the no-replace rename (some network ones): a hard link is made only
        // where no entry is, and the scratch name goes after it.
        if (::linkat(m_dir, m_scratch.constData(), m_dir, m_name.constData(), 0) == 0) {
            ::unlinkat(m_dir, m_scratch.constData(), 0);
            placed();
            return true;
        }
        if (errno == EEXIST) return false;
    }
    const QString why = placingError();
    discard();
    throw Error(QStringLiteral("cannot write the file (%1)").arg(why));
}

int AtomicFile::removeAbandoned(const QString& folder) {
    const int dir = openFolder(folder);
    if (dir < 0) return 0;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and dir stays
    // usable for the calls below.
    DIR* listing = ::fdopendir(::dup(dir));
    int removed = 0;
    const time_t now = std::time(nullptr);
    while (listing) {
        const dirent* entry = ::readdir(listing);
        if (!entry) break;
        if (!isScratchName(entry->d_name)) continue;
        // O_NONBLOCK keeps a named pipe with a matching name from blocking the open.
        const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // Device and inode are compared after locking, because a writer may have renamed its file
        // between the open and the lock.
        struct stat named {};
        // Only a plain file nobody holds, still under the name it was opened by, and not a new one.
        const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                               now - opened.st_mtime >= kAbandonedAfterSeconds &&
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                               ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                               named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
        // The lock is held until after the unlink, and only successful removals are counted.
        if (abandoned && ::unlinkat(dir, entry->d_name, 0) == 0) ++removed;
        ::close(fd);
    }
    if (listing) ::closedir(listing);
    ::close(dir);
    return removed;
}

} // namespace pellucor
