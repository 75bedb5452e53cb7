#include "shell/FileProperties.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>

void showFileProperties(const QString& path, QWidget* parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                           QStringLiteral("ShowItemProperties"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        if (bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage) return;
    }
    const QFileInfo info(path);
    QMessageBox box(QMessageBox::NoIcon, info.fileName(),
                    QStringLiteral("Name: %1\nFolder: %2\nSize: %3\nModified: %4")
                        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
                             QLocale().formattedDataSize(info.size()),
                             QLocale().toString(info.lastModified(), QLocale::LongFormat)),
                    QMessageBox::Close, parent);
    box.exec();
}
