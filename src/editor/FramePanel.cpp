/*
 * Reads the frame thumbnails of a category into a cache, paints them as tiles and puts the pressed
 * one into the design's single frame layer. switchCategory() fills an empty cache through
 * DrawFrame(), tile() paints from it, and press() turns a grid cell into a path for the layer. A
 * tile's index is its place in the current category's cache. The selection rests on m_selected and
 * the layer's file name together, since undo or a template can replace the layer without touching
 * m_selected.
 */
#include "editor/FramePanel.h"

#include "editor/EditorEngine.h"
#include "editor/Undo.h"
#include "layers/TFrameLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "shell/EventPump.h"
#include "shell/WatermarkLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace pellucor {
namespace {

// A frame restored from a template or an undo snapshot carries this name instead of a path.
const QString kLoadMarker = QStringLiteral("Load");

constexpr const char* kCategoryNames[FramePanel::kCategories] = {"Basic", "Cute", "Color", "Texture", "Torn"};

} // namespace

FramePanel::FramePanel(EditorEngine& editor, Undo& undo, QString programFolder)
    : m_editor(editor), m_undo(undo), m_programFolder(std::move(programFolder)) {}

QString FramePanel::categoryFolder(int category) {
    if (category < 0 || category >= kCategories) return {};
    return QStringLiteral("Pattern/") + QString::fromLatin1(kCategoryNames[category]) + QLatin1Char('/');
}

QString FramePanel::categoryName(int category) {
    if (category < 0 || category >= kCategories) return {};
    return QString::fromLatin1(kCategoryNames[category]);
}

QStringList FramePanel::thumbnailFiles(const QString& folder) {
    // The library's rule for picture types, narrowed to the thumbnails' names. The names are
    // matched without regard to case, as the folders' first home did.
    QStringList out;
    for (const QString& path : WatermarkLibrary::libraryFiles(folder)) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1String("s_"), Qt::CaseInsensitive) &&
            name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            out << path;
    }
    // The order found here becomes the order of the tiles, so it must not depend on how the file
    // system lists the folder.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

TFrameLayer* FramePanel::frameLayer() const {
    return dynamic_cast<TFrameLayer*>(m_editor.design().frame.get());
}

int FramePanel::selected() const {
    const TFrameLayer* frame = frameLayer();
    // m_selected may still hold an old index after the frame was removed or restored, so it counts
    // only while the layer carries a path picked from the grid.
    if (!frame || frame->filename.isEmpty() || frame->filename == kLoadMarker) return -1;
    return m_selected;
}

QImage FramePanel::tile(int index, const QImage& plainTile, const QImage& selectedTile) const {
    const int k = LibraryGrid::kTile;
    QImage out = (index == selected() ? selectedTile : plainTile).convertToFormat(QImage::Format_RGB888);
    if (out.size() != QSize(k, k)) out = out.scaled(k, k);
    const FrameCategoryCache& c = cache(m_category);
    if (index < 0 || index >= int(c.thumbnails.size())) return out;
    const QImage& thumbnail = c.thumbnails[std::size_t(index)];
    QPainter p(&out);
    p.setClipRect(0, 0, k, k);
    p.drawImage(LibraryGrid::thumbnailOffset(thumbnail.width()),
                LibraryGrid::thumbnailOffset(thumbnail.height()), thumbnail);
    return out;
}

void FramePanel::DrawFrame(int category) {
    if (category < 0 || category >= kCategories) return;
    const BusyGuard guard(m_busy);
    // A second call during a scan leaves here, before it could clear the half-filled cache.
    if (!guard) return;
    FrameCategoryCache& c = m_caches[std::size_t(category)];
    c.paths.clear();
    c.thumbnails.clear();
    const QStringList files = thumbnailFiles(QDir(m_programFolder).filePath(categoryFolder(category)));
    const int n = int(files.size());
    tellProgress(0, n, true);
    for (int i = 0; i < n; ++i) {
        tellProgress(i, n, true);
        try {
            const ImageInfo info = probe(files[i]);
            if (info.width <= 0 || info.height <= 0) continue;
            const DecodedImage d = decode(files[i]);
            if (d.image.isNull()) continue;
            // Both lists grow only after a successful decode, so a skipped file leaves no gap: if
            // the second of three files fails, index 1 is the third file in both.
            c.thumbnails.push_back(d.image.convertToFormat(QImage::Format_RGB888));
            c.paths << files[i];
        } catch (const Error&) {
            // A thumbnail that cannot be read is left out.
        }
    }
    tellProgress(0, 100, false);
}

bool FramePanel::switchCategory(int category) {
    if (m_busy || category < 0 || category >= kCategories) return false;
    m_category = category;
    m_selected = -1;
    // A frame picked from the grid is blanked on a switch, since its tile is no longer shown. One
    // restored from a template or a snapshot stays in the design.
    if (TFrameLayer* frame = frameLayer(); frame && frame->filename != kLoadMarker) {
        frame->filename.clear();
        frame->SetFrameFile();
        frame->Draw();
    }
    m_enabled.fill(true);
    m_enabled[std::size_t(category)] = false;
    // A cache once filled is reused; a category that gave no readable thumbnail is scanned again
    // on each switch.
    if (m_caches[std::size_t(category)].paths.isEmpty()) DrawFrame(category);
    return true;
}

void FramePanel::showing() {
    // Switching sets the current category's entry to false, so showing the panel again neither
    // reads the folder nor drops the selection.
    if (m_enabled[std::size_t(m_category)]) switchCategory(m_category);
}

bool FramePanel::press(Qt::MouseButton button, int x, int y) {
    if (count() == 0) return false;
    if (button == Qt::LeftButton) m_buttonDown = true;
    int index = LibraryGrid::cellAt(x, y);
    if (index < 0) return false;
    // Must run before m_selected changes, as selected() reads it. Pressing the selected tile or an
    // empty cell, such as cell 7 with seven thumbnails, gives −1, which means no frame.
    if (index == selected() || index >= count()) index = -1;
    m_selected = index;

    m_editor.DeselectAll();
    // With the save after Draw() this brackets the change: one snapshot of the old frame, one of
    // the new.
    m_undo.UndoSave();
    const QString path = index < 0 ? QString() : cache(m_category).paths[index];
    TFrameLayer* frame = frameLayer();
    if (!frame) {
        if (index < 0) return true;
        auto made = std::make_unique<TFrameLayer>(path, &m_editor.view());
        frame = made.get();
        m_editor.view().SendToBack(frame->Layer.get()); // under every watermark
        // Only the ownership moves to the design; the raw pointer stays valid for the Draw()
        // below.
        m_editor.design().frame = std::move(made);
    } else {
        frame->filename = path;
        frame->SetFrameFile();
    }
    frame->Draw();
    m_undo.UndoSave();
    return true;
}

} // namespace pellucor
