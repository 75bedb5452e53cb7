// Fuzz target: an INI file as the program reads its settings from disk, then one value written
// back, which a second reading must return. Only pellucor::Error (an unwritable file) may come out.
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pellucor::IniFile;
    static QTemporaryDir dir; // one folder for the whole run
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(path);
    (void)ini.readString(QStringLiteral("Setup"), QStringLiteral("FtpHostname"), QString());
    (void)ini.readString(QStringLiteral("Setup"), QStringLiteral("OutputDir"), QStringLiteral("none"));
    (void)ini.readInteger(QStringLiteral("Setup"), QStringLiteral("FtpPort"), 21);
    (void)ini.readInteger(QStringLiteral("Setup"), QStringLiteral("Quality"), -1);
    const QString written = QStringLiteral("/photos/out \u00e9");
    try {
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("OutputDir"), written);
        ini.writeInteger(QStringLiteral("Setup"), QStringLiteral("Quality"), 87);
    } catch (const pellucor::Error&) {
        return 0;
    }
    const IniFile again(path);
    if (again.readString(QStringLiteral("Setup"), QStringLiteral("OutputDir"), QString()) != written ||
        again.readInteger(QStringLiteral("Setup"), QStringLiteral("Quality"), -1) != 87)
        std::abort(); // a value written is not read back
    return 0;
}
