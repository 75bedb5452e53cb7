#include "ui/UiPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

#include <mutex>

// Resources in a static library register only when their initialiser is referenced, outside any
// namespace.
static void initUiResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pellucor_ui); });
}

namespace pellucor {

namespace {
const QString kSharpSuffix = QStringLiteral("@2x");
}

QImage uiPicture(const QString& name) {
    initUiResources();
    return QImage(QStringLiteral(":/pellucor/ui/") + name);
}

QImage uiPicture(const QString& name, double devicePixelRatio) {
    if (devicePixelRatio <= 1.0) return uiPicture(name);
    QImage sharp = uiPicture(name + kSharpSuffix);
    // Only a drawing of exactly twice the size stands in for the picture (the plain one's size is
    // read from its header, not decoded).
    const QSize plain = QImageReader(QStringLiteral(":/pellucor/ui/") + name).size();
    if (plain.isEmpty() || sharp.size() != plain * 2) return uiPicture(name);
    sharp.setDevicePixelRatio(2.0);
    return sharp;
}

QImage uiScreenPicture(const QString& name) {
    return uiPicture(name, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

} // namespace pellucor

QStringList pellucor::uiPictureNames() {
    initUiResources();
    QStringList names = QDir(QStringLiteral(":/pellucor/ui")).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString& n) { return n.endsWith(kSharpSuffix); });
    return names;
}
