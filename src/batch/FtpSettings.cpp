/*
 * Moves the FTP account between the settings file and memory, turning the password from its stored
 * form into clear text and back. Reading accepts the protected form and, given a key, the legacy
 * one; writing produces the protected form only, so a legacy password is converted the next time
 * the account is saved. A password that cannot be recovered reads as empty and does not stop the
 * other fields from loading.
 */
#include "batch/FtpSettings.h"

#include "platform/IniFile.h"
#include "shell/Settings.h"

namespace pellucor {

std::optional<QString> decodeLegacyPassword(const QString& stored, const LegacyPasswordKey& legacy) {
    // An empty key counts as not configured. A lone "P" passes and decodes to an empty password,
    // which differs from nullopt.
    if (!stored.startsWith(u'P') || legacy.key.isEmpty()) return std::nullopt;
    const QString scrambled = stored.mid(1);
    QString clear;
    clear.reserve(scrambled.size());
    for (qsizetype p = 1; p <= scrambled.size(); ++p) {
        // p counts from 1 and the comparison is strict, so the key's last character is never used:
        // with the key "abc", positions 1 and 2 take a and b, and position 3 onwards takes the
        // fallback.
        const QChar k = p < legacy.key.size() ? legacy.key[p - 1] : legacy.fallback;
        clear += QChar(char16_t(scrambled[p - 1].unicode() ^ k.unicode()));
    }
    return clear;
}

QString clearPassword(const QString& stored, const SecretStore& secrets,
                      const std::optional<LegacyPasswordKey>& legacy) {
    // The protected form is tested first and returns either way, so one that fails to open is
    // never tried as legacy.
    if (SecretStore::isProtected(stored)) return secrets.unprotect(stored).value_or(QString());
    if (legacy) return decodeLegacyPassword(stored, *legacy).value_or(QString());
    return {};
}

FtpAccount readFtpAccount(const QString& settingsPath, const SecretStore& secrets,
                          const std::optional<LegacyPasswordKey>& legacy) {
    using namespace settings;
    const IniFile ini(settingsPath);
    FtpAccount account;
    account.host = ini.readString(kSection, kFtpHostname, QString());
    account.port = ini.readString(kSection, kFtpPort, QLatin1String(kFtpPortDefault));
    account.user = ini.readString(kSection, kFtpUsername, QString());
    account.folder = ini.readString(kSection, kFtpDir, QString());
    account.password = clearPassword(ini.readString(kSection, kFtpPassword, QString()), secrets, legacy);
    return account;
}

void writeFtpAccount(const QString& settingsPath, const FtpAccount& account, const SecretStore& secrets) {
    using namespace settings;
    const QString protectedPassword = secrets.protect(account.password); // may throw: write nothing
    IniFile ini(settingsPath);
    ini.writeString(kSection, kFtpHostname, account.host);
    ini.writeString(kSection, kFtpPort, account.port);
    ini.writeString(kSection, kFtpUsername, account.user);
    ini.writeString(kSection, kFtpDir, account.folder);
    ini.writeString(kSection, kFtpPassword, protectedPassword);
}

bool uploadBoxStaysTicked(const QString& settingsPath, const std::function<void()>& showSettingsWindow) {
    using namespace settings;
    if (!IniFile(settingsPath).readString(kSection, kFtpHostname, QString()).isEmpty()) return true;
    showSettingsWindow();
    // Read afresh, because the settings window may have stored a host meanwhile; closing it
    // without one unticks the box.
    return !IniFile(settingsPath).readString(kSection, kFtpHostname, QString()).isEmpty();
}

} // namespace pellucor
