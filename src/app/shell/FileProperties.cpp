#include "app/shell/FileProperties.h"

#include "app/widgets/DialogOwner.h"

#include "batch/FileManager.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

void showFileProperties(const QString& path, QWidget* parent) {
    // The core asks the file manager without waiting for it; only when nobody answers does the
    // program show its own window.
    static pellucor::DesktopFileManager fileManager;
    QPointer<QWidget> owner(parent);
    fileManager.showItemProperties(path, [path, owner] {
        QMessageBox box(QMessageBox::NoIcon, QFileInfo(path).fileName(),
                        pellucor::FileManager::propertyLines(path).join(u'\n'), QMessageBox::Close,
                        dialogOwner(owner));
        box.exec();
    });
}
