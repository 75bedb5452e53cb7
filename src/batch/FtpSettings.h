#pragma once

// The FTP account as Setup.ini keeps it: host, port, user, password (protected form only) and
// the remote folder for uploads.

#include "periphery/InstallationConfig.h"
#include "platform/SecretStore.h"

#include <QString>

#include <functional>
#include <optional>

namespace pellucor {

struct FtpAccount {
    QString host;
    QString port;
    QString user;
    QString password; // clear, in memory only
    QString folder;
};

// The legacy scrambled form: "P" followed by one code unit per character, each the exclusive-or
// of the character with the key's character at that position (1-based) while the position is
// below the key's length, else with the fallback character. nullopt when stored is not in that
// form.
std::optional<QString> decodeLegacyPassword(const QString& stored, const LegacyPasswordKey& legacy);

// The clear password of a stored value: the protected form, or the legacy form when its key is
// configured; empty for anything else (also a protected value made under another key).
QString clearPassword(const QString& stored, const SecretStore& secrets,
                      const std::optional<LegacyPasswordKey>& legacy);

// Reads the five keys (port default "21"; a present but empty port stays empty).
FtpAccount readFtpAccount(const QString& settingsPath, const SecretStore& secrets,
                          const std::optional<LegacyPasswordKey>& legacy);

// Writes the five keys, the password in protected form. Throws pellucor::Error when the
// password cannot be protected (then nothing is written) or the file cannot be written.
void writeFtpAccount(const QString& settingsPath, const FtpAccount& account, const SecretStore& secrets);

// The rule of the batch window's upload check box when it becomes ticked: with no host stored,
// show the settings window (modally) and read again. Returns whether the box stays ticked.
bool uploadBoxStaysTicked(const QString& settingsPath, const std::function<void()>& showSettingsWindow);

} // namespace pellucor
