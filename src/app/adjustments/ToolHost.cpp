/*
 * Saves one edited photo through the editor engine, and extracts the loaded photo's alpha as a
 * mask. The save borrows the engine: it renders the given picture as the shown photo, lets the
 * engine agree to the save, gets a path, encodes the output picture, and calls showpic() again at
 * the end, also when nothing was written.
 */
#include "app/adjustments/ToolHost.h"

#include "app/widgets/DialogOwner.h"
#include "editor/AlphaChannel.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "shell/Prompts.h"

#include <QApplication>
#include <QFileDialog>

using namespace pellucor;

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

bool saveSinglePhoto(EditorEngine& engine, const QImage& picture, const QImage& mask, QWidget* dialogParent) {
    // The picture is saved as it is: the resize rule is for the batch, not for this one photo.
    bool& resizing = engine.design().resize.active;
    // resizing refers into the live design, so the old value is put back straight after the
    // render.
    const bool wasResizing = resizing;
    resizing = false;
    const RenderResult shown = engine.showpic(picture);
    resizing = wasResizing;
    bool written = false;
    if (shown && engine.SavePicRead(engine.loadedPath(), QString(), false, false)) {
        QString path;
        // No value means the editor has no dialog of its own; a value holding an empty path ends
        // the save without a second dialog.
        if (const std::optional<QString> asked = engine.askSavePath(engine.loadedPath())) {
            path = *asked;
        } else {
            QFileDialog dialog(dialogOwner(dialogParent), QString(), engine.loadedPath());
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                path = dialog.selectedFiles().constFirst();
        }
        if (!path.isEmpty()) {
            QImage out = engine.outputPicture();
            // A mask of another size is dropped: 800x600 against an 820x620 output gives alpha
            // false and a null mask.
            const bool alpha = !mask.isNull() && mask.size() == out.size();
            applyAlphaMask(out, alpha ? mask : QImage());
            try {
                encode(out, alpha, engine.outputParams(), path);
                written = true;
            } catch (const std::exception&) {
                if (engine.prompts())
                    engine.prompts()->message(QStringLiteral("Error!"), Prompts::Icon::Error);
            }
        }
    }
    engine.showpic();
    return written;
}

QImage loadedPhotoMask(const EditorEngine& engine) {
    if (engine.transparencyMask().isNull() || engine.loadedPhoto().isNull()) return QImage();
    return alphaMask(engine.loadedPhoto());
}
