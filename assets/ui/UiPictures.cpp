#include "ui/UiPictures.h"

#include <QDir>

#include <mutex>

// Resources in a static library register only when their initialiser is referenced, outside any
// namespace.
static void initUiResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pellucor_ui); });
}

namespace pellucor {

QImage uiPicture(const QString& name) {
    initUiResources();
    return QImage(QStringLiteral(":/pellucor/ui/") + name);
}

} // namespace pellucor

QStringList pellucor::uiPictureNames() {
    initUiResources();
    return QDir(QStringLiteral(":/pellucor/ui")).entryList(QDir::Files, QDir::Name);
}
