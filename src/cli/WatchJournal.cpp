#include "cli/WatchJournal.h"

#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor {
namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "<size> <mtime ns> <outcome> <path>"; nothing for a line that is not whole.
std::optional<WatchJournal::Key> parseLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 4 || fields[3].isEmpty()) return std::nullopt;
    bool okSize = false, okTime = false;
    WatchJournal::Key key;
    key.size = fields[0].toLongLong(&okSize);
    key.mtimeNs = fields[1].toLongLong(&okTime);
    key.path = QUrl::fromPercentEncoding(fields[3]);
    if (!okSize || !okTime) return std::nullopt;
    return key;
}

QByteArray lineOf(const WatchJournal::Key& key, const QString& outcome) {
    // Blanks and line breaks of a name are encoded, so every line splits into its four fields.
    return QByteArray::number(key.size) + ' ' + QByteArray::number(key.mtimeNs) + ' ' + outcome.toUtf8() +
           ' ' + key.path.toUtf8().toPercentEncoding("/") + '\n';
}

} // namespace

QString WatchJournal::Key::text() const {
    return QStringLiteral("%1 %2 %3").arg(size).arg(mtimeNs).arg(path);
}

std::optional<WatchJournal::Key> WatchJournal::keyOf(const QString& path) {
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Key{path, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

WatchJournal::WatchJournal(const QString& outputFolder) : m_path(outputFolder + QLatin1String(kFileName)) {
    QFile old(m_path);
    QByteArray kept;
    if (old.open(QIODevice::ReadOnly)) {
        const QByteArray all = old.readAll();
        const QList<QByteArray> lines = all.split('\n');
        // The last piece follows the last line break: empty, or a line a crash cut short.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const auto key = parseLine(lines[i]);
            if (!key) continue;
            const auto now = keyOf(key->path);
            if (!now || now->text() != key->text()) continue; // gone or written anew since
            m_done.insert(key->text());
            kept += lines[i] + '\n';
        }
        old.close();
        if (kept.size() != all.size()) {
            QSaveFile compact(m_path);
            if (!compact.open(QIODevice::WriteOnly) || compact.write(kept) != kept.size() ||
                !compact.commit())
                throw Error(QStringLiteral("%1: cannot be written: %2").arg(m_path, compact.errorString()));
        }
    }
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) throw Error(QStringLiteral("%1: cannot be written: %2").arg(m_path, systemError()));
}

WatchJournal::~WatchJournal() {
    if (m_fd >= 0) ::close(m_fd);
}

void WatchJournal::record(const Key& key, const QString& outcome) {
    const QByteArray line = lineOf(key, outcome);
    // One write per line: appended whole, never interleaved with another writer's line.
    const ssize_t n = ::write(m_fd, line.constData(), size_t(line.size()));
    if (n != line.size() || ::fdatasync(m_fd) != 0)
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(m_path, systemError()));
    m_done.insert(key.text());
}

} // namespace pellucor
