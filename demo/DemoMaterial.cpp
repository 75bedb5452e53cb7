// pellucor-demogen: the demo's sample photos and templates, drawn by the build.
//
//   pellucor-demogen --demo DIR --program PROGRAM_FOLDER
//       DIR/photos/ six photos (landscape and portrait JPEGs, a PNG with transparency, an
//       animated GIF) and DIR/Sample.tem (a text watermark naming each photo, a logo from the
//       program folder's "Example/", a frame from its "Pattern/").
//   pellucor-demogen --bench-template FILE --program PROGRAM_FOLDER
//       the benchmark's template for 4000 × 3000 photos: one outlined and shadowed text, one logo
//       20 % of the width at 60 % opacity, turned 15°.
//   pellucor-demogen --bench-photos DIR --count N --size WxH
//       N photographic-looking JPEGs (quality 92, 4:2:0, like a camera's) named bench_NN.jpg.

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include "../bench/BenchPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

using namespace pellucor;

namespace {

// A ridge line across the picture: a smooth sum of waves.
QPainterPath ridge(int w, int h, double base, double amplitude, quint32 seed) {
    // The seed fixes the phases and frequencies, so a given seed and size give the same ridge. f1
    // of 1.5 to 3 makes 0.75 to 1.5 waves across the picture, and f2 of 4 to 7 adds 2 to 3.5
    // shorter ones.
    QRandomGenerator rng(seed);
    const double p1 = rng.bounded(6.28), p2 = rng.bounded(6.28), f1 = 1.5 + rng.bounded(1.5),
                 f2 = 4 + rng.bounded(3.0);
    QPainterPath path;
    // The outline starts and ends on the bottom edge, so filling the path paints everything below
    // the ridge line.
    path.moveTo(0, h);
    for (int x = 0; x <= w; x += 4) {
        const double t = double(x) / w;
        // The weights 0.6 and 0.4 add up to 1, so the line stays within amplitude of base. Callers
        // rely on this to know which rows the fill is sure to cover.
        const double y =
            base + amplitude * (0.6 * std::sin(t * f1 * 3.1416 + p1) + 0.4 * std::sin(t * f2 * 3.1416 + p2));
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Here h is the height of the sky, not of the picture. Fractional heights from the callers are cut
// to whole pixels, and the rows below keep the canvas black until the caller paints over them.
void sky(QPainter& p, int w, int h, QColor top, QColor horizon) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, horizon);
    p.fillRect(0, 0, w, h, g);
}

// The halo reaches four radii and fades from alpha 110 to nothing. It goes down first so that the
// solid disc covers its centre. The painter is left with no pen and with the disc's colour as its
// brush.
void sun(QPainter& p, QPointF c, double r, QColor colour) {
    QRadialGradient glow(c, r * 4);
    QColor halo = colour;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r * 4, r * 4);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

// Fine grain, so the pictures compress like photographs rather than like drawings.
void grain(QImage& image, quint32 seed) {
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -3 to 3 serves all three channels of a pixel, so the grain changes
            // brightness rather than hue.
            const int d = int(rng.bounded(7u)) - 3;
            const quint32 p = row[x];
            // Clamping stops a channel from spilling into its neighbour when the pixel is packed
            // again: 254 + 3 becomes 255, not 257. Alpha is copied unchanged. Reading pixels as
            // quint32 needs a 32-bit image format.
            auto ch = [d](int v) { return quint32(std::clamp(v + d, 0, 255)); };
            row[x] = (p & 0xFF000000u) | ch(int(p >> 16 & 0xFF)) << 16 | ch(int(p >> 8 & 0xFF)) << 8 |
                     ch(int(p & 0xFF));
        }
    }
}

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before anything is drawn on it.
    image.fill(0xFF000000u);
    return image;
}

QImage sunsetHills(int w, int h) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sky ends at 0.75 h, and the farthest ridge lies no lower than 0.63 h (0.55 + 0.08), so
    // no black canvas shows between them.
    sky(p, w, h * 0.75, QColor(44, 62, 120), QColor(250, 170, 90));
    sun(p, QPointF(w * 0.68, h * 0.52), h * 0.06, QColor(255, 236, 180));
    const QColor layers[] = {QColor(150, 90, 110), QColor(110, 64, 90), QColor(70, 40, 66),
                             QColor(38, 24, 44)};
    // Hills are painted from far to near, each over the last: bases step down from 0.55 h to 0.85
    // h, amplitudes shrink from 0.08 h to 0.044 h, and the colours darken. Seeds 11 to 14 give
    // each its own outline.
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(layers[i]);
        p.drawPath(ridge(w, h, h * (0.55 + 0.1 * i), h * (0.08 - 0.012 * i), 11 + i));
    }
    // The painter is finished before grain writes to the pixels directly.
    p.end();
    grain(image, 1);
    return image;
}

QImage mountainLake(int w, int h) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p, w, h / 2, QColor(90, 150, 215), QColor(210, 230, 245));
    QPainterPath peaks;
    peaks.moveTo(0, h * 0.5);
    peaks.lineTo(w * 0.18, h * 0.3);
    peaks.lineTo(w * 0.35, h * 0.42);
    peaks.lineTo(w * 0.55, h * 0.22);
    peaks.lineTo(w * 0.78, h * 0.4);
    peaks.lineTo(w, h * 0.33);
    peaks.lineTo(w, h * 0.5);
    peaks.closeSubpath();
    // The gradient runs from the highest summit (0.22 h) to the waterline (0.5 h), so snow white
    // appears near that summit alone. It has turned to grey rock by 0.29 h, just above the left
    // peak at 0.3 h.
    QLinearGradient rock(0, h * 0.22, 0, h * 0.5);
    rock.setColorAt(0, QColor(245, 245, 250));
    rock.setColorAt(0.25, QColor(120, 130, 150));
    rock.setColorAt(1, QColor(50, 80, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(rock);
    p.drawPath(peaks);
    // The lake mirrors the upper half, a little darker.
    p.end();
    // The copy is taken after the sky and peaks are complete, and a second painter is opened
    // afterwards because an image can have just one active painter. Flipping top to bottom puts
    // the waterline row first, so the reflection meets the shore.
    QImage upper = image.copy(0, 0, w, h / 2).mirrored(false, true);
    QPainter q(&image);
    q.drawImage(0, h / 2, upper);
    // h - h / 2 rather than h / 2 lets the tint reach the last row when the height is odd.
    q.fillRect(0, h / 2, w, h - h / 2, QColor(10, 40, 70, 90));
    q.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int y = h / 2 + 20; y < h; y += 37)
        q.drawLine(int(w * 0.1), y, int(w * 0.9), y);
    q.end();
    grain(image, 2);
    return image;
}

QImage meadow(int w, int h) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p, w, h, QColor(70, 140, 220), QColor(215, 235, 250));
    QRandomGenerator rng(5);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) { // clouds
        const QPointF c(rng.bounded(w), rng.bounded(h * 0.3));
        p.setBrush(QColor(255, 255, 255, 170));
        // Five ellipses a step of 0.025 w apart, each with a radius of 0.04 w, overlap into one
        // cloud. Every second one sits a little lower, and the translucent white grows denser
        // where they overlap.
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(c + QPointF(k * w * 0.025, (k % 2) * h * 0.015), w * 0.04, h * 0.03);
    }
    p.setBrush(QColor(80, 150, 60));
    p.drawPath(ridge(w, h, h * 0.6, h * 0.04, 21));
    p.setBrush(QColor(60, 125, 45));
    p.drawPath(ridge(w, h, h * 0.72, h * 0.03, 22));
    const QColor flowers[] = {QColor(250, 220, 60), QColor(240, 90, 120), QColor(250, 250, 250),
                              QColor(150, 100, 220)};
    // The near ridge reaches down to 0.75 h at most (0.72 + 0.03), so flowers from there on stand
    // on grass. Their radius grows from 2 at that line to almost 9.5 at the bottom edge, which
    // gives depth.
    for (int i = 0; i < 900; ++i) {
        const double y = h * 0.75 + rng.bounded(h * 0.25);
        const double r = 2 + (y - h * 0.75) / h * 30;
        p.setBrush(flowers[i % 4]);
        p.drawEllipse(QPointF(rng.bounded(w), y), r, r);
    }
    p.end();
    grain(image, 3);
    return image;
}

QImage lighthouse(int w, int h) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p, w, h * 0.7, QColor(20, 30, 70), QColor(230, 120, 90));
    QRandomGenerator rng(9);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) { // stars
        p.setBrush(QColor(255, 255, 255, 80 + rng.bounded(150)));
        p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h * 0.35)), 1.5, 1.5);
    }
    QLinearGradient sea(0, h * 0.7, 0, h);
    sea.setColorAt(0, QColor(60, 60, 110));
    sea.setColorAt(1, QColor(15, 20, 45));
    // The sea starts where the sky stops. The rocks drawn next crest between 0.71 h and 0.77 h, so
    // a strip of water stays visible behind them.
    p.fillRect(QRectF(0, h * 0.7, w, h * 0.3), sea);
    p.setBrush(QColor(25, 22, 30));
    p.drawPath(ridge(w, h, h * 0.74, h * 0.03, 31));
    const double x = w * 0.55, top = h * 0.33, bottom = h * 0.75;
    QPolygonF tower;
    tower << QPointF(x - w * 0.05, bottom) << QPointF(x - w * 0.03, top) << QPointF(x + w * 0.03, top)
          << QPointF(x + w * 0.05, bottom);
    p.setBrush(QColor(235, 230, 225));
    p.drawPolygon(tower);
    p.setBrush(QColor(200, 50, 50));
    for (int band = 0; band < 3; ++band) {
        // Band tops lie at 0.15, 0.45 and 0.75 of the tower's height, and each band is 0.12 of it
        // tall, so the last ends at 0.87, above the base.
        const double y0 = top + (bottom - top) * (0.15 + band * 0.3), y1 = y0 + (bottom - top) * 0.12;
        p.drawRect(QRectF(x - w * 0.045, y0, w * 0.09, y1 - y0));
    }
    // The beam fades out exactly at the right edge of the picture, where its triangle ends.
    QLinearGradient beam(x, top, w, top);
    beam.setColorAt(0, QColor(255, 240, 180, 160));
    beam.setColorAt(1, QColor(255, 240, 180, 0));
    p.setBrush(beam);
    p.drawPolygon(QPolygonF() << QPointF(x, top - h * 0.02) << QPointF(w, top - h * 0.1)
                              << QPointF(w, top + h * 0.04));
    // The lamp is drawn last so that its disc hides the sharp tip of the beam.
    sun(p, QPointF(x, top - h * 0.02), w * 0.02, QColor(255, 245, 200));
    p.end();
    grain(image, 4);
    return image;
}

// A round badge on a transparent ground.
QImage sticker(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    // Scaling the centre by 0.8 moves the highlight up and to the left: for a side of 900 it goes
    // from 450 to 360 on both axes.
    QRadialGradient fill(c * 0.8, side * 0.55);
    fill.setColorAt(0, QColor(255, 200, 90));
    fill.setColorAt(1, QColor(220, 90, 40));
    p.setPen(QPen(QColor(255, 255, 255, 230), side * 0.03));
    p.setBrush(fill);
    // Half the ring's width lies outside the radius, so the badge reaches 0.455 of the side and
    // stays clear of the image edge at 0.5.
    p.drawEllipse(c, side * 0.44, side * 0.44);
    p.setBrush(QColor(255, 250, 235));
    p.setPen(Qt::NoPen);
    QPolygonF star;
    // Ten corners 36° apart alternate between the outer radius 0.3 and the inner 0.12, which makes
    // a five-pointed star. Starting at -90° points it upwards, as y grows downwards.
    for (int k = 0; k < 10; ++k) {
        const double r = (k % 2 ? 0.12 : 0.3) * side, a = -3.1416 / 2 + k * 3.1416 / 5;
        star << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.drawPolygon(star);
    return image;
}

// Fireflies drifting over a dusk field, frame by frame.
GifAnimation fireflies(int w, int h, int frames) {
    GifAnimation animation;
    animation.canvas = QSize(w, h);
    animation.loopCount = 0;
    QImage ground = canvas(w, h);
    {
        QPainter p(&ground);
        p.setRenderHint(QPainter::Antialiasing);
        sky(p, w, h, QColor(20, 30, 60), QColor(70, 60, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 35, 25));
        p.drawPath(ridge(w, h, h * 0.7, h * 0.05, 41));
    }
    for (int f = 0; f < frames; ++f) {
        QImage frame = ground.copy();
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The generator is seeded afresh for each frame so that every firefly gets the same home
        // and phase each time. Seeding it once outside the loop would make them jump about.
        QRandomGenerator rng(77);
        for (int i = 0; i < 24; ++i) {
            const double x0 = rng.bounded(w), y0 = h * 0.2 + rng.bounded(h * 0.6), phase = rng.bounded(6.28);
            // The angle covers one full turn over all frames (30° a frame for 12), so the step
            // from the last frame back to the first is like any other and the loop has no seam.
            const double t = phase + f * 6.2832 / frames;
            // With y running at twice the rate of x, each firefly traces a figure of eight 24
            // pixels wide and 16 high.
            const QPointF at(x0 + 12 * std::cos(t), y0 + 8 * std::sin(2 * t));
            const int glow = 120 + int(100 * std::sin(t * 2));
            p.setBrush(QColor(255, 240, 120, std::clamp(glow, 20, 255)));
            p.drawEllipse(at, 3, 3);
        }
        p.end();
        GifFrame gifFrame;
        gifFrame.image = frame;
        gifFrame.delayCs = 12;
        // In GIF, disposal 1 leaves the frame in place. Each frame here is a full opaque picture,
        // so it covers the one before.
        gifFrame.disposal = 1;
        gifFrame.hasControl = true;
        animation.frames.push_back(gifFrame);
    }
    return animation;
}

void writeJpeg(const QImage& picture, const QString& path) {
    EncodingParams params;
    params.dpiX = params.dpiY = 300;
    EncodeOptions options;
    options.jpegQuality = 90;
    encode(picture, false, params, path, options);
}

// Places a layer with its centre at fractions (fx, fy) of the photo and records its fractions.
void place(TLayer& layer, const QSize& photo, double fx, double fy) {
    // The position is in photo pixels: (0.22, 0.86) on a 1600 × 1000 photo is (352, 860). Callers
    // size the layer before this and draw it afterwards.
    layer.Layer->Position = {float(photo.width() * fx), float(photo.height() * fy)};
    layer.AutoCalcSize();
}

// An editor showing a grey sample photo of the given size, to lay a template out on.
struct Layout {
    EditorEngine editor{nullptr};
    QSize photo;
    explicit Layout(QSize size) : photo(size) {
        QImage sample(size, QImage::Format_ARGB32);
        sample.fill(0xFF808080u);
        editor.showpic(sample);
    }

    // The picture file as a logo widthFraction of the photo wide, centred at (fx, fy).
    void addLogo(const QString& file, double widthFraction, int opacity, float angle, double fx, double fy) {
        auto logo = std::make_unique<TImageLayer>(file, &editor.view(), TRototaBack{});
        // Checked before Src_bak's width is used as a divisor below. The error ends the program
        // through the handler in main.
        if (logo->LoadFailed()) throw Error(logo->LoadError());
        const int w = int(photo.width() * widthFraction);
        // The height keeps the picture's proportions. Multiplying before dividing matters in whole
        // numbers: a 600 × 300 logo at w = 800 becomes 400 high, while 300 / 600 first would give
        // 0.
        logo->Layer->SetBitmapSize(w, w * logo->Src_bak.height() / logo->Src_bak.width());
        logo->LayerW = logo->Layer->Bitmap.width();
        logo->LayerH = logo->Layer->Bitmap.height();
        // The centre must follow the new bitmap size, since the position set by place refers to
        // the middle of the layer.
        logo->Layer->BitmapCenter = {logo->LayerW / 2.0f, logo->LayerH / 2.0f};
        logo->Layer->MasterAlpha = opacity;
        logo->Layer->Angle = angle;
        place(*logo, photo, fx, fy);
        logo->Draw();
        // The move empties the pointer, so everything that touches the logo comes before it; the
        // design owns the layer from here on.
        editor.design().layers.push_back(std::move(logo));
    }

    // Outlined text (effect 1) with a shadow, centred at (fx, fy).
    void addOutlinedText(const QStringList& lines, int size, bool bold, int lineWidth, int shadow, double fx,
                         double fy) {
        auto text = std::make_unique<TTextLayer>(lines, &editor.view(), TRototaBack{}, TFontSizeBack{});
        text->ttfc.Size = size;
        text->isBold = bold;
        text->Effect_ID = 1;
        text->Line_Width = lineWidth;
        text->Shadow = shadow;
        // The text is measured with the font size, weight and effect settings above, so they must
        // all be set first.
        text->SetSize();
        place(*text, photo, fx, fy);
        text->Draw();
        editor.design().layers.push_back(std::move(text));
    }
};

void demoTemplate(const QString& program, const QString& path) {
    Layout layout(QSize(1600, 1000));
    // File names are appended directly, so program must end with a slash; main sees to that.
    auto frame = std::make_unique<TFrameLayer>(program + "Pattern/Basic/s_png_rounded_white.jpg",
                                               &layout.editor.view());
    frame->ReSize();
    layout.editor.design().frame = std::move(frame);
    layout.addLogo(program + "Example/signature_white.png", 0.22, 220, 0, 0.80, 0.84);
    layout.addOutlinedText({"© Pellucor demo", "</%Name%/>"}, 34, true, 2, 3, 0.22, 0.86);
    saveTemplate(layout.editor.design(), path);
}

void benchTemplate(const QString& program, const QString& path) {
    Layout layout(QSize(4000, 3000));
    layout.addLogo(program + "Example/copyright_seal.png", 0.2, 153 /* 60 % */, 15, 0.85, 0.8);
    layout.addOutlinedText({"© Pellucor"}, 96, false, 3, 4, 0.25, 0.9);
    saveTemplate(layout.editor.design(), path);
}

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already chosen in the environment. It has to run before the
    // application object is made, because Qt picks its platform plugin there.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Returns the word after the option, or an empty string when the option is absent or is the
    // last word, so both cases count as not given.
    auto value = [&args](const char* option) {
        const qsizetype i = args.indexOf(QLatin1String(option));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    QString program = value("--program");
    // Generating benchmark photos is the one mode that reads nothing from the program folder, so
    // it may go without it. Wrong usage exits with 2, failed work with 1.
    if (program.isEmpty() && value("--bench-photos").isEmpty()) {
        std::fputs("pellucor-demogen: --program PROGRAM_FOLDER is required\n", stderr);
        return 2;
    }
    if (!program.endsWith(u'/')) program += u'/';
    try {
        // The modes are tried in order, and the first one given wins; the demo is made when
        // neither benchmark option is present.
        if (const QString file = value("--bench-template"); !file.isEmpty()) {
            benchTemplate(program, file);
            return 0;
        }
        if (const QString folder = value("--bench-photos"); !folder.isEmpty()) {
            const int count = value("--count").toInt();
            const QStringList size = value("--size").split(u'x');
            // A missing or non-numeric part turns into 0 and is caught by the check below: "4000"
            // alone gives w = 4000 and h = 0.
            const int w = size.value(0).toInt(), h = size.value(1).toInt();
            if (count < 1 || w < 16 || h < 16) {
                std::fputs("pellucor-demogen: --bench-photos DIR --count N --size WxH\n", stderr);
                return 2;
            }
            QDir().mkpath(folder);
            EncodeOptions options;
            options.jpegQuality = 92;
            for (int i = 0; i < count; ++i) {
                // Each photo has its own pair of seeds, so the files differ from one another but a
                // later run uses the same seeds again. Numbers are padded to two digits, as in
                // bench_07.jpg.
                QImage picture = bench::photographLike(w, h, quint32(1000 + i));
                grain(picture, quint32(2000 + i)); // a camera's sensor noise: about 3 MB a photo
                encode(picture, false, EncodingParams{},
                       QStringLiteral("%1/bench_%2.jpg").arg(folder).arg(i, 2, 10, QChar(u'0')), options);
            }
            return 0;
        }
        const QString demo = value("--demo");
        if (demo.isEmpty()) {
            std::fputs("pellucor-demogen: --demo DIR or --bench-template FILE\n", stderr);
            return 2;
        }
        const QString photos = demo + "/photos/";
        QDir().mkpath(photos);
        writeJpeg(sunsetHills(1800, 1200), photos + "sunset_hills.jpg");
        writeJpeg(mountainLake(1000, 1500), photos + "mountain_lake.jpg");
        writeJpeg(meadow(1600, 1067), photos + "meadow.jpg");
        writeJpeg(lighthouse(960, 1440), photos + "lighthouse.jpg");
        // The sticker goes out as PNG because JPEG cannot hold its transparent ground.
        encode(sticker(900), true, EncodingParams{}, photos + "sticker.png");
        encodeGifAnimation(fireflies(480, 320, 12), photos + "fireflies.gif");
        demoTemplate(program, demo + "/Sample.tem");
    } catch (const Error& e) {
        std::fprintf(stderr, "pellucor-demogen: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
