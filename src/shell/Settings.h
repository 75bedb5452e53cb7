#pragma once

#include <QString>

namespace pellucor::settings {

// Setup.ini in the data folder; every key lives in section "Setup".
inline constexpr const char* kFileName = "Setup.ini";
inline constexpr const char* kSection = "Setup";

// Keys, with the default a reader supplies when the key is missing.
inline constexpr const char* kOutputDir = "OutputDir";       // default: data folder + "OutputPic/"
inline constexpr const char* kOutputFormat = "OutputFormat"; // index 0..8 into the output format list
inline constexpr int kOutputFormatDefault = 1;               // JPEG
inline constexpr const char* kOpenPicDir = "OpenPicDir";     // last Add images folder, ends with "/"
inline constexpr const char* kDirectory = "Directory";       // last Add folder choice
inline constexpr const char* kFtpHostname = "FtpHostname";
inline constexpr const char* kFtpPort = "FtpPort";
inline constexpr const char* kFtpPortDefault = "21";
inline constexpr const char* kFtpUsername = "Ftpusername";
inline constexpr const char* kFtpDir = "FtpDir";
inline constexpr const char* kFtpPassword = "Ftppassword"; // protected form only
inline constexpr const char* kDate = "Date";               // "yyyy-MM-dd" of the last start
inline constexpr const char* kDateDefault = "2010-02-02";
inline constexpr const char* kDateCount = "Date_count";
inline constexpr int kDateCountDefault = 0;

inline QString filePath(const QString& dataFolder) {
    return dataFolder + QLatin1String(kFileName);
}

// One value of the Setup section of the settings file at path: fallback when the file or the key
// is missing or the file cannot be read.
QString readValue(const QString& path, const char* key, const QString& fallback = QString());
// Stores one value in the Setup section; the other keys stay. Throws pellucor::Error with the
// reason when the file cannot be written.
void writeValue(const QString& path, const char* key, const QString& value);
// The same for a value only remembered for next time (the last folder a dialog opened): a file
// that cannot be written leaves the old value and answers false.
bool rememberValue(const QString& path, const char* key, const QString& value);

} // namespace pellucor::settings
