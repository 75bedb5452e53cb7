/*
 * Turns configured texts into checked URLs, with an empty QUrl as the one sign for unset.
 * readLinks passes each text through the web or the mail filter, and helpTopicUrl later picks from
 * the filled struct or falls back to a local page without reading the configuration again.
 */
#include "periphery/Links.h"

#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QFileInfo>

namespace pellucor {

namespace {

QUrl webUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A text like "example.org" has no scheme, so it parses as a path with an empty host and is
    // refused here.
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return {};
    return url;
}

QUrl mailUrl(QString text) {
    text = text.trimmed();
    // Dropping the seven characters of "mailto:" puts both accepted spellings through the same
    // checks.
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) text = text.mid(7);
    // One plain address: no second recipient, no headers smuggled in.
    if (text.isEmpty() || !text.contains(QLatin1Char('@')) || text.contains(QLatin1Char('?')) ||
        text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(' ')))
        return {};
    return QUrl(QStringLiteral("mailto:") + text);
}

} // namespace

Links readLinks(const QString& configPath) {
    Links l;
    try {
        const IniFile ini(configPath);
        auto value = [&ini](const QString& key) {
            QString v = ini.readString(QStringLiteral("Links"), key, QString());
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
            return v;
        };
        l.product = webUrl(value(QStringLiteral("Product")));
        l.support = mailUrl(value(QStringLiteral("Support")));
        // Keys count from 1 and the array from 0: Help1 lands in help[0].
        for (int k = 0; k < 9; ++k)
            l.help[std::size_t(k)] = webUrl(value(QStringLiteral("Help%1").arg(k + 1)));
        for (int k = 0; k < 4; ++k)
            l.share[std::size_t(k)] = webUrl(value(QStringLiteral("Share%1").arg(k + 1)));
    } catch (const Error&) {
        // No configuration: every link unset.
    }
    return l;
}

QUrl helpTopicUrl(const Links& links, int k, const QString& programFolder) {
    if (k < 1 || k > 9) return {};
    if (!links.help[std::size_t(k - 1)].isEmpty()) return links.help[std::size_t(k - 1)];
    const QString guide = programFolder + QLatin1String(kLocalGuide);
    if (!QFileInfo::exists(guide)) return {};
    // The fragment is set separately because fromLocalFile would take a "#" as part of the file
    // name.
    QUrl url = QUrl::fromLocalFile(guide);
    url.setFragment(QStringLiteral("topic-%1").arg(k));
    return url;
}

} // namespace pellucor
