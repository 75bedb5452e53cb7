#pragma once

// File writers of the material generator. PNG and JPEG go through Qt's own image plugins; TGA is
// written here (uncompressed or run-length encoded, 32 bits with straight alpha) and GIF through
// giflib with a median-cut palette of our own. Every writer throws std::runtime_error on failure
// and records what it wrote for the contact sheet.

#include <QImage>
#include <QString>

#include <vector>

namespace assetgen {

void writePng(const QImage& img, const QString& path);
// The picture is flattened over white first when it carries alpha.
void writeJpeg(const QImage& img, const QString& path, int quality = 92);
void writeTga(const QImage& img, const QString& path, bool rle);
// transparent: pixels below half alpha become the transparent index; dither: error diffusion,
// for photo-like pictures.
void writeGif(const QImage& img, const QString& path, bool transparent, bool dither);
void writeBytes(const QByteArray& bytes, const QString& path);

// Creates the folder and its parents; throws when that fails.
void makeDir(const QString& path);

// What the writers produced, for the contact sheet: the path and the picture as written (a JPEG
// or GIF as Qt reads it back, so compression and palette artefacts show).
struct Written {
    QString path;
    QImage image;
};
// Recording is off unless contact sheets are asked for.
void setRecording(bool on);
std::vector<Written> writtenFiles();

} // namespace assetgen
