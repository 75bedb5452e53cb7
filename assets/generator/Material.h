#pragma once

// The parts of the installed material. Each part adds independent jobs (one picture each) that
// the generator runs on a few threads; every job draws from its own fixed seed, so the output
// does not depend on the order in which jobs run.

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace assetgen {

struct Job {
    QString name;
    std::function<void()> run;
};
using Jobs = std::vector<Job>;

// programDir/Example/: the image watermark library.
void addWatermarkJobs(Jobs& jobs, const QString& programDir);
// programDir/Pattern/<category>/: frames and their thumbnails.
void addFrameJobs(Jobs& jobs, const QString& programDir);
// programDir/App_date.dat and the brush samples bokeh.gif, mosaic.gif, color.gif.
void addSplashJobs(Jobs& jobs, const QString& programDir);
// textureDir/F1.jpg … F18.jpg, AgedFilm.jpg and the resource file listing them.
void addTextureJobs(Jobs& jobs, const QString& textureDir);
// uiDir/*.png and uiDir/pellucor_ui.qrc: the program's own pictures (buttons, tiles, backgrounds,
// cursors, icon), built into the desktop program.
void addInterfaceJobs(Jobs& jobs, const QString& uiDir);
// Contact sheets of everything written, into dir.
void writeContactSheets(const QString& dir);

// A landscape-like placeholder photo of w x h (sky, hills, a tree, flowers): the ground of frame
// thumbnails, the splash's photo stack and the brush samples.
QImage samplePhoto(int w, int h, unsigned seed);

// A frame picture as the frame layer lays it: PNG and TGA keep their alpha; any other
// format turns dark into opaque white and light into transparent. Premultiplied ARGB.
QImage frameAsLaid(const QImage& img, const QString& extension);

} // namespace assetgen
