/*
 * Loads a small INI file into memory once, answers lookups from that copy, and rewrites the whole
 * file on each change. The constructor does all the reading; later reads never touch the disk. A
 * write changes the copy first and then saves all of it, so a section or key that was not loaded
 * is not in the new file. Integers travel as text through the string methods.
 */
#include "platform/IniFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

#include <SimpleIni.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor {

// CSimpleIniA is the case-insensitive flavour.
struct IniFile::Data : CSimpleIniA {};

IniFile::IniFile(const QString& path) : m_path(path), m_ini(std::make_unique<Data>()) {
    m_ini->SetUnicode(true);
    // A key repeated within a section keeps one value, the last one loaded.
    m_ini->SetMultiKey(false);
    // Not blocking: a pipe planted under the name must not hang the program at its start.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return; // missing or unreadable: every read gives its default
    struct stat st {};
    QByteArray bytes;
    // Checks the descriptor already open, not the path again, so the file tested is the file read.
    // A folder also opens for reading and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_refusal = QStringLiteral("is not a regular file");
    } else if (st.st_size > kMaxBytes) {
        m_refusal = QStringLiteral("is larger than 1 MB (%1 bytes)").arg(qint64(st.st_size));
    } else {
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes.append(chunk, n);
            if (bytes.size() > kMaxBytes) { // grew while it was read
                m_refusal = QStringLiteral("is larger than 1 MB");
                break;
            }
        }
    }
    ::close(fd);
    // After a refusal nothing is parsed, even if some bytes were read.
    if (m_refusal.isEmpty()) m_ini->LoadData(bytes.constData(), size_t(bytes.size()));
}

IniFile::~IniFile() = default;

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const char* value = m_ini->GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    int value = 0;
    // The null default makes a missing key fail the parse just as an empty value does, so both
    // give defaultValue.
    return parseDecimalInt(readString(section, key, QString()), value) ? value : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    m_ini->SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::save() {
    std::string text;
    if (m_ini->Save(text) < 0) throw Error(QStringLiteral("%1: cannot format the settings").arg(m_path));
    QSaveFile file(m_path);
    // Without a temporary file, open() must fail rather than write over the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        throw Error(QStringLiteral("%1: cannot write the settings: %2").arg(m_path, file.errorString()));
}

// Leaves value untouched on failure. " -12 " gives -12; "+", "1 2" and "0x10" are refused.
bool parseDecimalInt(const QString& text, int& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size()) return false;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9') return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    // Digits alone may still overflow: 2147483648 fails here.
    if (!ok) return false;
    value = v;
    return true;
}

} // namespace pellucor
