/*
 * Shows files and folders through the desktop, preferring D-Bus calls to the file manager. Both
 * item calls go through callFileManager, which sends the request without waiting and runs the
 * caller's fallback if it fails. Opening a plain folder needs no selection and goes straight to
 * QDesktopServices.
 */
#include "batch/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace pellucor {
namespace {

constexpr int kDBusTimeoutMs = 3000;

// Calls method of org.freedesktop.FileManager1 with the file's URL; orElse runs when nobody answers.
void callFileManager(const QString& method, const QString& filePath, std::function<void()> orElse) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    // The interface takes a list of URLs, so a single file is sent as a list of one.
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the fallback runs at once, before this function returns.
    if (!bus.isConnected()) {
        if (orElse) orElse();
        return;
    }
    // The watcher has no parent; the handler below frees it, with deleteLater because it is still
    // emitting its signal at that point.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kDBusTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [orElse = std::move(orElse)](QDBusPendingCallWatcher* w) {
                         // A missing service, an unknown method and no reply within 3000 ms all
                         // arrive here as errors. This runs after the caller has returned, so
                         // orElse must not hold references to the caller's locals.
                         if (w->isError() && orElse) orElse();
                         w->deleteLater();
                     });
}

} // namespace

QStringList FileManager::propertyLines(const QString& filePath) {
    const QFileInfo info(filePath);
    const QLocale locale = QLocale::system();
    return {QStringLiteral("Name: %1").arg(info.fileName()),
            QStringLiteral("Folder: %1").arg(QDir::toNativeSeparators(info.absolutePath())),
            QStringLiteral("Size: %1 (%2 bytes)")
                .arg(locale.formattedDataSize(info.size()), locale.toString(info.size())),
            QStringLiteral("Modified: %1").arg(locale.toString(info.lastModified(), QLocale::ShortFormat))};
}

void DesktopFileManager::showItem(const QString& filePath) {
    // The folder is worked out now and captured by value, since the fallback may run later.
    callFileManager(QStringLiteral("ShowItems"), filePath, [folder = QFileInfo(filePath).absolutePath()] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void DesktopFileManager::openFolder(const QString& folderPath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath));
}

void DesktopFileManager::showItemProperties(const QString& filePath, std::function<void()> fallback) {
    callFileManager(QStringLiteral("ShowItemProperties"), filePath, std::move(fallback));
}

} // namespace pellucor
