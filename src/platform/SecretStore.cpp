/*
 * Seals short texts with libsodium's secretbox and opens them again, under a key read from a file
 * at each use. protect reads the key, has createKey make one when the file is missing, then reads
 * it back, so whatever ended up on disk is what seals the text. unprotect runs the same steps
 * backwards and turns its failures into nullopt instead of an exception. The object holds just the
 * path; key bytes live in a local Key that wipes itself on every way out.
 */
#include "platform/SecretStore.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor {

namespace {

// sodium_init returns 1 when the library is already set up, so calling this before each use is
// harmless; a negative result alone is failure. It has to run before the random and secretbox
// calls.
void initSodium() {
    if (sodium_init() < 0) throw Error(QStringLiteral("cannot initialise libsodium"));
}

// The key bytes, wiped when they go out of scope.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    Key() = default;
    // Not copyable, so no second copy of the bytes can outlive the wipe.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

QString systemError(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// False when there is no key file; throws when there is one that cannot serve as a key.
bool readKey(const QString& path, Key& key) {
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes a symbolic link at the final name an error, which is thrown below and not
    // taken for a missing key.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Just a missing file counts as "no key". A key that exists but cannot be opened, for
        // example for lack of permission, throws, so protect does not go on to create another.
        if (errno == ENOENT) return false;
        throw Error(systemError(path, errno));
    }
    struct stat st {};
    // The open descriptor is examined, not the path, so the check and the read concern the same
    // file.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(sizeof key.bytes);
    if (ok) {
        size_t got = 0;
        // read may deliver fewer bytes than asked or be interrupted by a signal, hence the loop. A
        // return of 0 means the file ended early and the key is refused.
        while (got < sizeof key.bytes) {
            const ssize_t n = ::read(fd, key.bytes + got, sizeof key.bytes - got);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                ok = false;
                break;
            }
            got += size_t(n);
        }
    }
    ::close(fd);
    if (!ok) throw Error(QStringLiteral("%1: not a key file of %2 bytes").arg(path).arg(sizeof key.bytes));
    return true;
}

// Writes a fresh key beside its final place and links it in, so a reader never sees a partial
// key and two programs starting together end up with the same one.
void createKey(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // Parent folders get ordinary permissions; the last folder is made separately by mkdir so that
    // it starts with mode 0700. One that exists already keeps the mode it has.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (::mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(systemError(folder, errno));

    // mkostemp overwrites the X characters in place, so temp then holds the real name for link and
    // unlink. It lies in the key's own folder because a hard link cannot cross file systems.
    QByteArray temp = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0) throw Error(systemError(folder, errno));
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              ::write(fd, key.bytes, sizeof key.bytes) == ssize_t(sizeof key.bytes) && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may change errno.
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.constData());
        throw Error(systemError(path, writeError));
    }
    // link fails when the target exists, where rename would replace it and make texts sealed under
    // the other key unreadable.
    const int linked = ::link(temp.constData(), QFile::encodeName(path).constData());
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked != 0 && linkError != EEXIST) // EEXIST: another program was first; use its key
        throw Error(systemError(path, linkError));
}

} // namespace

SecretStore::SecretStore(QString keyPath) : m_keyPath(std::move(keyPath)) {}

QString SecretStore::defaultKeyPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable is not an absolute path either, so it also leads to ~/.config.
    if (!QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/pellucor/key");
}

QString SecretStore::protect(const QString& clear) const {
    if (clear.isEmpty()) return {};
    initSodium();
    Key key;
    if (!readKey(m_keyPath, key)) {
        createKey(m_keyPath);
        // The second read picks up the key of whichever program linked its file first.
        if (!readKey(m_keyPath, key)) throw Error(QStringLiteral("%1: the key file vanished").arg(m_keyPath));
    }
    const QByteArray message = clear.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication tag, then the ciphertext, as long as the
    // message. "abc" gives 43 bytes, 60 Base64 characters and, with the marker, a text of 66.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // The nonce needs no secrecy and travels in front, but must not repeat under one key.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.bytes);
    return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretStore::unprotect(const QString& stored) const {
    if (!isProtected(stored)) return std::nullopt;
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        stored.mid(qsizetype(std::strlen(kPrefix))).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Anything under 40 bytes cannot hold nonce and tag; refusing it here also keeps the message
    // size below from going negative.
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok || result.decoded.size() < overhead)
        return std::nullopt;
    const QByteArray& sealed = result.decoded;
    Key key;
    try {
        initSodium();
        if (!readKey(m_keyPath, key)) return std::nullopt;
    } catch (const Error&) {
        return std::nullopt; // an unusable key opens nothing
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - overhead, '\0');
    // The length passed counts the tag but not the nonce. The tag is verified before decrypting,
    // so a wrong key or a changed byte ends in nullopt.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
            key.bytes) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

} // namespace pellucor
