#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pellucor {

// One ready-made watermark picture of the library: its file, its thumbnail (24-bit, the longer
// side 62 pixels) and the thumbnail's mask (its alpha as a 24-bit grey picture, scaled alike;
// white without alpha).
struct WatermarkEntry {
    QString path;
    QImage thumbnail; // Format_RGB888
    QImage mask;      // Format_RGB888
};

// The image watermark library, read once at start-up from the program folder's "Example/".
class WatermarkLibrary {
public:
    static constexpr int kThumbnailSide = 62;

    // Called before file i of count is read, with the loading window's text for it.
    using Progress = std::function<void(int index, int count, const QString& text)>;

    // "Loading... " + round(i / count × 100) + "% Completed.", halves to even.
    static QString loadingText(int index, int count);
    // The picture files directly in folder, in file-system order.
    static QStringList libraryFiles(const QString& folder);
    // The thumbnail and mask of a decoded picture (Format_ARGB32, straight alpha).
    static WatermarkEntry makeEntry(const QString& path, const QImage& argb);

    // Reads every picture of folder; files that cannot be read are left out silently.
    void DrawWatermark(const QString& folder, const Progress& progress = {});

    bool empty() const { return m_entries.empty(); }
    const std::vector<WatermarkEntry>& entries() const { return m_entries; }

private:
    std::vector<WatermarkEntry> m_entries;
};

} // namespace pellucor
