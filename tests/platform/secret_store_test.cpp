/*
 * Checks a store that turns a secret into prefixed text and back with a key kept in a file.
 * protect makes the key file when there is none, and later calls and other store objects on the
 * same path use that key; unprotect only reads it and gives no value for text it cannot open. Each
 * test of the store works on its own temporary directory, so no key is shared between tests. The
 * last test changes the process environment instead and puts it back at its end.
 */
#include "platform/Error.h"
#include "platform/SecretStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {
// The mask drops the file type and keeps the permission and special bits, so a regular file's
// 0100600 becomes 0600. If stat fails, the failure is recorded and the zeroed struct gives 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}
} // namespace

TEST(SecretStore, RoundTripsAndNeverShowsTheSecret) {
    TempDir dir;
    const SecretStore store(dir.filePath("config/pellucor/key"));
    const QString secrets[] = {"s3cret-Pw", "pässwörd 密码", "a=b; c", QString(200, u'x'), "P"};
    for (const QString& clear : secrets) {
        const QString stored = store.protect(clear);
        EXPECT_TRUE(stored.startsWith(SecretStore::kPrefix)) << stored.toStdString();
        EXPECT_FALSE(stored.startsWith(u'P')) << "the legacy form begins with P";
        if (clear.size() >= 8) { // a shorter text can turn up in random Base64 by chance
            EXPECT_FALSE(stored.contains(clear)) << clear.toStdString();
        }
        EXPECT_NE(store.protect(clear), stored) << "a fresh nonce every time";
        EXPECT_EQ(store.unprotect(stored), clear);
    }
    // An empty secret stays empty and gets no prefix. unprotect gives no value for empty text, so
    // this one input does not make the round trip.
    EXPECT_EQ(store.protect(QString()), QString());
}

TEST(SecretStore, KeyFileIsMadeOnFirstProtectWithOwnerOnlyAccess) {
    TempDir dir;
    const QString keyPath = dir.filePath("config/pellucor/key");
    const SecretStore store(keyPath);
    // This must come before the first protect, while there is no key file that unprotect could
    // have found.
    EXPECT_FALSE(store.unprotect("sbox1:AAAA"));
    EXPECT_FALSE(QFileInfo::exists(keyPath)) << "reading never makes a key";

    const QString stored = store.protect("pw");
    ASSERT_TRUE(QFileInfo::exists(keyPath));
    EXPECT_EQ(modeOf(keyPath), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(keyPath).absolutePath()), mode_t(0700));
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);
    const QByteArray key = pellucor::test::readAll(keyPath);
    store.protect("again");
    EXPECT_EQ(pellucor::test::readAll(keyPath), key) << "the key is made once";
    EXPECT_EQ(SecretStore(keyPath).unprotect(stored), QString("pw")) << "another store object, same key";
}

TEST(SecretStore, RefusesForeignDamagedAndUnknownTexts) {
    TempDir dir;
    const SecretStore store(dir.filePath("a/key"));
    const SecretStore other(dir.filePath("b/key"));
    const QString stored = store.protect("s3cret-Pw");

    EXPECT_FALSE(other.unprotect(stored)) << "made under another key";
    QString flipped = stored;
    const qsizetype middle = flipped.size() / 2; // a full 6-bit digit, unlike the last before "="
    flipped[middle] = flipped[middle] == u'A' ? u'B' : u'A';
    // Dropping four characters removes a whole Base64 group, so the rest still decodes and must be
    // refused for its content. The others lack a body, a valid body or the prefix.
    const QString damaged[] = {flipped,
                               stored.left(stored.size() - 4),
                               QString(SecretStore::kPrefix),
                               QString(SecretStore::kPrefix) + "!!notbase64",
                               "s3cret-Pw",
                               "P123",
                               ""};
    for (const QString& text : damaged)
        EXPECT_FALSE(store.unprotect(text)) << text.toStdString();
}

TEST(SecretStore, AKeyFileOfTheWrongSizeIsNeitherUsedNorReplaced) {
    TempDir dir;
    const QString keyPath = dir.write("pellucor/key", "short");
    const SecretStore store(keyPath);
    // Replacing the file would make everything protected under the former key unreadable, so
    // protect throws and leaves it as it is.
    EXPECT_THROW(store.protect("pw"), Error);
    EXPECT_FALSE(store.unprotect(QString(SecretStore::kPrefix) + QString(80, u'A')));
    EXPECT_EQ(pellucor::test::readAll(keyPath), "short");
}

TEST(SecretStore, DefaultKeyPathFollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag tells
    // them apart when restoring.
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg-home");
    EXPECT_EQ(SecretStore::defaultKeyPath(), "/tmp/cfg-home/pellucor/key");
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(SecretStore::defaultKeyPath(), QDir::homePath() + "/.config/pellucor/key");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SecretStore::defaultKeyPath(), QDir::homePath() + "/.config/pellucor/key");
    if (had) qputenv("XDG_CONFIG_HOME", saved);
}
