#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pellucor {

AtomicFile::AtomicFile(const QString& path) : m_file(path) {
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("cannot create the file (%1)").arg(m_file.errorString()));
}

namespace {

[[noreturn]] void writeFailed(QSaveFile& file, ssize_t result) {
    const QString why =
        result < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("nothing written");
    file.cancelWriting();
    throw Error(QStringLiteral("cannot write the file (%1)").arg(why));
}

} // namespace

void AtomicFile::put(const char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_file.handle(), data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(m_file, n);
        done += n;
    }
}

void AtomicFile::putAt(qint64 offset, const char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_file.handle(), data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(m_file, n);
        done += n;
    }
}

void AtomicFile::commit() {
    if (!m_file.commit()) throw Error(QStringLiteral("cannot write the file (%1)").arg(m_file.errorString()));
}

} // namespace pellucor
