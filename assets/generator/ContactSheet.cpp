// Contact sheets: every written picture on one page per part, for a person to look at. Pictures
// with alpha sit on a checkerboard; frames are shown over a sample photo the way the frame layer
// lays them (a JPEG frame's dark parts become opaque white).

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

const QColor kSheet(112, 118, 126);

// Wraps at any character because file names often have no spaces to break at. The painter keeps
// this pen and font afterwards.
void label(QPainter& p, const QRectF& r, const QString& text) {
    p.setPen(QColor(240, 240, 240));
    p.setFont(font("DejaVu Sans", 12));
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, text);
}

// QImage::save reports failure only through its return value; throwing here stops the run instead
// of leaving a sheet silently missing.
void save(const QImage& img, const QString& path) {
    if (!img.save(path)) throw std::runtime_error(("cannot write " + path).toStdString());
}

// Scales up as well as down, keeping the proportions. A 600 x 300 picture in a 268 x 108 box
// scales by 0.36 to 216 x 108, and the spare width is split evenly.
QRectF fitted(QSizeF size, const QRectF& box) {
    const double s = std::min(box.width() / size.width(), box.height() / size.height());
    const QSizeF d = size * s;
    return QRectF(box.center().x() - d.width() / 2, box.center().y() - d.height() / 2, d.width(), d.height());
}

} // namespace

void writeContactSheets(const QString& dir) {
    QDir().mkpath(dir);
    const auto all = writtenFiles();
    std::vector<Written> example, pictures, thumbs, frames;
    for (const Written& w : all) {
        const QString name = QFileInfo(w.path).fileName();
        // The folder in the path decides the group, and inside Pattern/ the prefix s_ marks a
        // thumbnail. A frame whose own name began with s_ would therefore be listed as a
        // thumbnail.
        if (w.path.contains("/Example/"))
            example.push_back(w);
        else if (w.path.contains("/Pattern/"))
            (name.startsWith("s_") ? thumbs : frames).push_back(w);
        else
            pictures.push_back(w);
    }

    // Example/: five per row, each on a checkerboard and on a mid-grey photo-like ground.
    {
        const int cols = 5, cw = 300, ch = 290;
        // Rounds up so that a partly filled last row gets its space: 11 pictures in 5 columns give
        // (11 + 4) / 5 = 3 rows.
        const int rows = int((example.size() + cols - 1) / cols);
        QImage sheet = canvas(cols * cw, rows * ch, kSheet);
        QPainter p(&sheet);
        prepare(p);
        const QImage ground = samplePhoto(280, 110, 3);
        for (std::size_t i = 0; i < example.size(); ++i) {
            const int x = int(i % cols) * cw, y = int(i / cols) * ch;
            const QRect top(x + 10, y + 8, 280, 120);
            checker(p, top, 10);
            p.drawImage(fitted(example[i].image.size(), top.adjusted(6, 6, -6, -6)), example[i].image);
            const QRect bottom(x + 10, y + 132, 280, 110);
            p.drawImage(bottom, ground);
            p.drawImage(fitted(example[i].image.size(), QRectF(bottom).adjusted(6, 6, -6, -6)),
                        example[i].image);
            label(p, QRectF(x, y + 246, cw, 40),
                  QFileInfo(example[i].path).fileName() +
                      QString("  %1x%2").arg(example[i].image.width()).arg(example[i].image.height()));
        }
        // The painter has to let go of the sheet before the sheet is saved.
        p.end();
        save(sheet, dir + "/example.png");
    }

    // Example/ again, large, over a mid-grey ground: for judging the drawing itself.
    for (std::size_t first = 0; first < example.size(); first += 12) {
        const int cols = 4, cw = 420, ch = 340;
        // Each page takes up to 12 pictures and the last takes the rest: 30 pictures give pages of
        // 12, 12 and 6, numbered 1 to 3.
        const std::size_t count = std::min<std::size_t>(12, example.size() - first);
        const int rows = int((count + cols - 1) / cols);
        QImage sheet = canvas(cols * cw, rows * ch, QColor(150, 156, 164));
        QPainter p(&sheet);
        prepare(p);
        for (std::size_t i = 0; i < count; ++i) {
            const Written& w = example[first + i];
            const int x = int(i % cols) * cw, y = int(i / cols) * ch;
            p.drawImage(fitted(w.image.size(), QRectF(x + 10, y + 10, cw - 20, ch - 40)), w.image);
            label(p, QRectF(x, y + ch - 26, cw, 24), QFileInfo(w.path).fileName());
        }
        p.end();
        save(sheet, dir + QString("/example_large_%1.png").arg(first / 12 + 1));
    }

    // Pattern/: one sheet per category, frames over a photo at 4:3 with the thumbnail under each.
    {
        QStringList categories;
        // Categories are read from the parent folder names in the order they first appear, so a
        // new folder gets its own sheet without a change here.
        for (const Written& w : frames) {
            const QString cat = QFileInfo(w.path).dir().dirName();
            if (!categories.contains(cat)) categories << cat;
        }
        for (const QString& cat : categories) {
            // Holds pointers into frames, which stay valid because frames is no longer changed at
            // this point.
            std::vector<const Written*> list;
            for (const Written& w : frames)
                if (QFileInfo(w.path).dir().dirName() == cat) list.push_back(&w);
            const int cols = 4, cw = 420, ch = 400;
            const int rows = int((list.size() + cols - 1) / cols);
            QImage sheet = canvas(cols * cw, rows * ch, kSheet);
            QPainter p(&sheet);
            prepare(p);
            const QImage photo = samplePhoto(400, 300, 5);
            for (std::size_t i = 0; i < list.size(); ++i) {
                const int x = int(i % cols) * cw, y = int(i / cols) * ch;
                const QRect r(x + 10, y + 8, 400, 300);
                p.drawImage(r, photo);
                // The suffix tells frameAsLaid whether the picture brings its own alpha or is a
                // black drawing to be turned into white. The 400 x 300 area has the 4:3 shape of
                // the frames, so stretching does not distort them.
                p.drawImage(r, frameAsLaid(list[i]->image, QFileInfo(list[i]->path).suffix()));
                const QFileInfo fi(list[i]->path);
                // Finds the thumbnail by the name that addFrameJobs builds: hearts.png belongs to
                // s_png_hearts.jpg. The folder is not compared, so a frame name used in two
                // categories would match both thumbnails, and the later one would cover the other.
                for (const Written& t : thumbs)
                    if (QFileInfo(t.path).fileName() ==
                        "s_" + fi.suffix() + "_" + fi.completeBaseName() + ".jpg")
                        p.drawImage(x + 10, y + 316, t.image);
                label(p, QRectF(x + 90, y + 330, cw - 100, 60),
                      fi.fileName() +
                          QString("  %1x%2").arg(list[i]->image.width()).arg(list[i]->image.height()));
            }
            p.end();
            save(sheet, dir + "/pattern_" + cat + ".png");
        }
    }

    // Everything else: textures (2 x 2 tiles, to show the seams), splash and brush samples.
    {
        const int cols = 6, cw = 270, ch = 300;
        const int rows = int((pictures.size() + cols - 1) / cols);
        QImage sheet = canvas(cols * cw, rows * ch, kSheet);
        QPainter p(&sheet);
        prepare(p);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const int x = int(i % cols) * cw, y = int(i / cols) * ch;
            const QImage& img = pictures[i].image;
            const QRect box(x + 10, y + 8, 250, 250);
            checker(p, box, 10);
            // A leading F in the file name selects the tiled view: four copies of 125 x 125 fill
            // the 250 box edge to edge, so a seam would show at its centre lines.
            const bool texture = QFileInfo(pictures[i].path).fileName().startsWith("F");
            if (texture) {
                for (int ty = 0; ty < 2; ++ty)
                    for (int tx = 0; tx < 2; ++tx)
                        p.drawImage(QRect(box.x() + tx * 125, box.y() + ty * 125, 125, 125), img);
            } else {
                p.drawImage(fitted(img.size(), box), img);
            }
            label(p, QRectF(x, y + 264, cw, 36),
                  QFileInfo(pictures[i].path).fileName() +
                      QString("  %1x%2").arg(img.width()).arg(img.height()));
        }
        p.end();
        save(sheet, dir + "/pictures.png");
    }
    // The splash at full size.
    for (const Written& w : pictures)
        if (w.path.endsWith("App_date.dat")) {
            QImage sheet = canvas(w.image.width() + 80, w.image.height() + 80, QColor(90, 110, 130));
            QPainter p(&sheet);
            // The photo goes down first so that it shows through the transparent parts of the
            // splash. Both start at 40, 40, half of the 80 pixels added to the sheet size.
            p.drawImage(40, 40, samplePhoto(w.image.width(), w.image.height(), 9).scaled(w.image.size()));
            p.drawImage(40, 40, w.image);
            // Where the loading window (289 x 51) will sit, 410 right and 400 below the corner.
            p.setPen(QPen(QColor(255, 0, 255), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            // The 40 is the sheet's margin and has to match the offset at which the splash is
            // drawn.
            p.drawRect(40 + 410, 40 + 400, 289, 51);
            p.end();
            save(sheet, dir + "/splash.png");
        }
}

} // namespace assetgen
