/*
 * Fetches single settings by building a new IniFile for every lookup, so nothing is kept between
 * calls and the path is the only thing a caller has to carry.
 */
#include "periphery/InstallationConfig.h"

#include "platform/IniFile.h"

namespace pellucor {

namespace {

QString readValue(const QString& configPath, const char* section, const char* key) {
    QString value = IniFile(configPath).readString(QLatin1String(section), QLatin1String(key), QString());
    // The size test leaves a lone quote character as it is, since that one character would match
    // both ends.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString installationConfigPath(const QString& programFolder) {
    return programFolder + QLatin1String(kInstallationConfigName);
}

std::optional<LegacyPasswordKey> readLegacyPasswordKey(const QString& configPath) {
    const QString key = readValue(configPath, "FtpLegacyPassword", "Key");
    const QString fallback = readValue(configPath, "FtpLegacyPassword", "Fallback");
    // Makes fallback[0] below valid.
    if (key.isEmpty() || fallback.size() != 1) return std::nullopt;
    return LegacyPasswordKey{key, fallback[0]};
}

QString readUpdateServer(const QString& configPath) {
    return readValue(configPath, "Update", "Server");
}

} // namespace pellucor
