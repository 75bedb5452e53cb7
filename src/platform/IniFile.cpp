#include "platform/IniFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

#include <SimpleIni.h>

#include <string>

namespace pellucor {

// CSimpleIniA is the case-insensitive flavour.
struct IniFile::Data : CSimpleIniA {};

IniFile::IniFile(const QString& path) : m_path(path), m_ini(std::make_unique<Data>()) {
    m_ini->SetUnicode(true);
    m_ini->SetMultiKey(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return; // missing or unreadable: every read gives its default
    const QByteArray bytes = file.readAll();
    m_ini->LoadData(bytes.constData(), size_t(bytes.size()));
}

IniFile::~IniFile() = default;

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const char* value = m_ini->GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    int value = 0;
    return parseDecimalInt(readString(section, key, QString()), value) ? value : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    m_ini->SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::save() {
    std::string text;
    if (m_ini->Save(text) < 0) throw Error(QStringLiteral("%1: cannot format the settings").arg(m_path));
    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        throw Error(QStringLiteral("%1: cannot write the settings: %2").arg(m_path, file.errorString()));
}

bool parseDecimalInt(const QString& text, int& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size()) return false;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9') return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

} // namespace pellucor
