/*
 * Reads and writes single text values in one section of an ini file, building a new IniFile for
 * every call, so no state is kept between calls.
 */
#include "shell/Settings.h"

#include "platform/Error.h"
#include "platform/IniFile.h"

namespace pellucor::settings {

QString readValue(const QString& path, const char* key, const QString& fallback) {
    try {
        return IniFile(path).readString(QLatin1String(kSection), QLatin1String(key), fallback);
    } catch (const Error&) {
        return fallback;
    }
}

void writeValue(const QString& path, const char* key, const QString& value) {
    IniFile(path).writeString(QLatin1String(kSection), QLatin1String(key), value);
}

bool rememberValue(const QString& path, const char* key, const QString& value) {
    // Other exception types than Error still reach the caller.
    try {
        writeValue(path, key, value);
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace pellucor::settings
