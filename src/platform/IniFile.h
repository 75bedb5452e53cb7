#pragma once

#include "platform/Error.h"

#include <QString>

#include <memory>

namespace pellucor {

// One open INI file. Section and key names match without regard to letter case. Values are
// UTF-8 text. There is no cache beyond the object's life: open, read or write, let it go.
// Every write replaces the file whole (temporary file in the same folder, then rename) before
// it returns, so a crash never leaves a half-written file and the next reader sees the value.
class IniFile {
public:
    // Settings files hold a few dozen short lines; a larger file is no settings file.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // A file that is not a regular file (a link to a device, a pipe, a folder) or is larger than
    // kMaxBytes is not read: every read gives its default, and refusal() says why. A later write
    // replaces it with a file of its own.
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // A missing file, section or key gives defaultValue; a key present with an empty value
    // gives the empty text.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is not a decimal integer (optional sign, digits, fits in int) gives defaultValue.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Throw pellucor::Error when the file cannot be written; the old file is then unchanged.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    const QString& path() const { return m_path; }
    // Why the file was not read ("is not a regular file", "is larger than 1 MB (N bytes)"); empty
    // when it was read or does not exist.
    const QString& refusal() const { return m_refusal; }

private:
    void save();

    QString m_path;
    QString m_refusal;
    struct Data;
    std::unique_ptr<Data> m_ini;
};

// Strict decimal conversion used by readInteger; nullopt-like: returns false when text is not
// an integer in int range.
bool parseDecimalInt(const QString& text, int& value);

} // namespace pellucor
