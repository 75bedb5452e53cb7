#include "textures/BuiltinTextures.h"

#include <QFile>
#include <QString>

#include <mutex>

// Resources compiled into a static library are registered only when their initialiser is
// referenced; Q_INIT_RESOURCE does that and must run outside any namespace.
static void initTextureResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pellucor_textures); });
}

namespace pellucor {

namespace {

QByteArray resource(const QString& name) {
    initTextureResources();
    QFile f(QStringLiteral(":/pellucor/textures/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

QByteArray textureJpeg(int k) {
    if (k < 1 || k > kBuiltinTextureCount) return {};
    return resource(QStringLiteral("F%1").arg(k));
}

QByteArray agedFilmJpeg() {
    return resource(QStringLiteral("AgedFilm"));
}

} // namespace pellucor
