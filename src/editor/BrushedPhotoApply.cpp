/*
 * Encodes a brushed photo into a scratch file, then swaps that file into the photo list and, if
 * the photo is on show, into the editor. The index check, the folder and the encoding all come
 * before the first change, so a failure there leaves list and editor alone.
 */
#include "editor/BrushedPhotoApply.h"

#include "adjustments/LocalBrush.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "shell/PhotoList.h"

#include <QDir>

namespace pellucor {

QString applyBrushedPhoto(const BrushedPhoto& photo, const QString& photoPath, int index,
                          const QString& tempFolder, PhotoList& photos, EditorEngine& editor) {
    if (index < 0 || index >= photos.count())
        throw Error(QStringLiteral("%1: no longer in the list").arg(photoPath));
    if (!QDir().mkpath(tempFolder))
        throw Error(QStringLiteral("%1: cannot create the folder").arg(tempFolder));
    const QString target = LocalBrush::scratchName(tempFolder, photoPath);
    try {
        encode(photo.picture, photo.hasAlpha, photo.params, target);
    } catch (const Error&) {
        // Passed on unchanged; other standard exceptions become an Error that names the target.
        throw;
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("%1: %2").arg(target, failureText(e)));
    }
    // Settled before the list changes, while photoPath is still the entry's path.
    const bool shown = photoPath == editor.loadedPath();
    photos.replacePath(index, target);
    if (shown) editor.showpic(target);
    return target;
}

} // namespace pellucor
