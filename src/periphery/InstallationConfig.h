#pragma once

// pellucor.conf in the program folder: the few values that whoever installs the program gives
// it, read-only for the program. An INI file:
//
//   [Update]
//   Server=https://updates.example.org     ; where "/update/pl.txt" is fetched from
//
//   [FtpLegacyPassword]
//   Key=...        ; key text of the legacy password scramble (eight characters)
//   Fallback=...   ; the one character used past the key
//
// A value may be put in double quotes to keep spaces at its ends.

#include <QChar>
#include <QString>

#include <optional>

namespace pellucor {

inline constexpr const char* kInstallationConfigName = "pellucor.conf";

// programFolder ends with "/".
QString installationConfigPath(const QString& programFolder);

// The two values that let old settings files with the legacy password form be read.
struct LegacyPasswordKey {
    QString key;
    QChar fallback;
};

// Both values present (a non-empty key, exactly one fallback character), else nullopt.
std::optional<LegacyPasswordKey> readLegacyPasswordKey(const QString& configPath);

// The update server's address (scheme and host, optionally a port); empty when not configured.
QString readUpdateServer(const QString& configPath);

} // namespace pellucor
