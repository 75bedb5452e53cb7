/*
 * Fetches a small text from the update server, compares the number on its first line with the
 * program's own version and shows the outcome through Prompts. CheckNew drives it all: updateUrl
 * builds the address, httpGet fetches, and readUpdateReply parses without touching network or
 * user. The automatic flag only decides which outcomes stay silent.
 */
#include "periphery/UpdateCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <exception>

namespace pellucor {

double versionNumber(const QString& text) {
    // The update file is the same for every user: read with the C locale, not the user's (a
    // comma-decimal locale would read "9.0" as no number and never announce anything).
    QLocale strict = QLocale::c();
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

UpdateReply readUpdateReply(const QByteArray& body) {
    UpdateReply reply;
    const QString text = QString::fromUtf8(body);
    const qsizetype lineFeed = text.indexOf(u'\n');
    const QString firstLine = lineFeed < 0 ? text : text.left(lineFeed);
    const double announced = versionNumber(firstLine);
    const double own = versionNumber(QString::fromLatin1(kOwnVersion));
    reply.newer = announced > own;
    if (!reply.newer) return reply;
    const QString rest = lineFeed < 0 ? QString() : text.mid(lineFeed + 1);
    const qsizetype download = rest.indexOf(QLatin1String("<download>"));
    if (download < 0) return reply;
    QString announcement = rest.left(download);
    // Searched only in the part before "<download>": "New tools<link>a<download>b" gives "New
    // tools".
    const qsizetype link = announcement.indexOf(QLatin1String("<link>"));
    if (link >= 0) announcement.truncate(link);
    reply.announcement = announcement;
    return reply;
}

UpdateCheck::UpdateCheck(Prompts& prompts, QString serverAddress)
    : m_prompts(prompts), m_server(std::move(serverAddress).trimmed()) {
    if (QCoreApplication::instance())
        m_http.userAgent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
}

QString UpdateCheck::updateUrl() const {
    if (m_server.isEmpty()) return {};
    QString server = m_server;
    while (server.endsWith(u'/'))
        server.chop(1);
    if (!server.contains(QLatin1String("://"))) server.prepend(QLatin1String("https://"));
    return server + QLatin1String(kUpdateFilePath);
}

void UpdateCheck::CheckNew(bool automatic) {
    const QString url = updateUrl();
    // Without an address nothing is fetched, and the case joins the failed download below.
    const std::optional<QByteArray> data = url.isEmpty() ? std::nullopt : httpGet(url, m_http);
    if (!data || data->isEmpty()) {
        if (!automatic) m_prompts.message(QString::fromLatin1(kUpdateNoData), Prompts::Icon::Error);
        return;
    }
    try {
        const UpdateReply reply = readUpdateReply(*data);
        if (!reply.newer) {
            if (!automatic) m_prompts.message(QString::fromLatin1(kUpdateLatest), Prompts::Icon::Information);
            return;
        }
        if (reply.announcement) m_prompts.message(*reply.announcement, Prompts::Icon::Information);
    } catch (const std::exception&) {
        if (!automatic)
            m_prompts.message(QString::fromLatin1(kUpdateServerError), Prompts::Icon::Information);
    }
}

} // namespace pellucor
