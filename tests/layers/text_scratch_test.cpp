/*
 * Draws one text layer in a series of styles, saves the results as PNG files and prints
 * measurements, for judging by eye. Nothing is asserted, so it passes as long as it runs to the
 * end. The same layer is used throughout, so a setting stays in force until a later step changes
 * it, and the order of steps shapes the pictures.
 */
#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include <gtest/gtest.h>
#include <QPainter>
#include <QRawFont>
#include <cstdio>
using namespace pellucor;
// Lays the raster over an opaque colour so that its transparent parts can be seen. A failed save
// goes unnoticed, as the result is not checked.
static void save(const TTextLayer& t, const char* name) {
    QImage img(t.Layer->Bitmap.size(), QImage::Format_ARGB32);
    img.fill(0xFF3070A0);
    QPainter p(&img); p.drawImage(0,0,t.Layer->Bitmap); p.end();
    img.save(QString("/work/main/build-text/png/") + name + ".png");
}
TEST(Scratch, Gallery) {
    PhotoView view; QImage photo(1000, 800, QImage::Format_ARGB32); photo.fill(0xFF808080); view.setPhoto(photo);
    TTextLayer t({"Please type text"}, &view, {}, {});
    printf("face %s LW %d LH %d LineHeight %d rect1 %d %d %d %d W %d H %d\n", qPrintable(t.ttfc.Name()), t.LayerW, t.LayerH, t.LineHeight, t.rect1.left, t.rect1.top, t.rect1.right, t.rect1.bottom, t.Width, t.Height);
    TRect h = t.text.Measure("H", t.ttfc); printf("H %d %d %d %d\n", h.left, h.top, h.right, h.bottom);
    t.Draw(); save(t, "plain");
    t.texts_bak = QStringList{"AB", "ABCDEF", "gjy 中文"}; t.Shadow = 5; t.isCenter = true; t.is_Select = true; t.Draw(); save(t, "three_centre_shadow");
    t.is_Select = false; t.isSP = true; t.texts_bak = QStringList{"WW", "iiiii", "中文字"}; t.Shadow = 0; t.Draw(); save(t, "vertical");
    t.isSP = false; t.ScaleX = 1.5; t.ScaleY = 0.8; t.isUnderLine = true; t.isOut = true; t.isBold = true; t.texts_bak = QStringList{"Stretched", "bold"}; t.Draw(); save(t, "stretched");
    // The strings of the step before and the centring set for the second picture still apply here.
    t.ScaleX = 1; t.ScaleY = 1; t.isUnderLine = t.isOut = t.isBold = false; t.isItalic = true; t.Spaceing = 12; t.Draw(); save(t, "italic_spaced");
    QImage img(400, 200, QImage::Format_ARGB32); img.fill(0xFFFFFFFF);
    t.Spaceing = 0; t.isItalic = false; t.SetSize();
    t.text.DrawAndOutline(img, 20, 120, "Outl", t.ttfc, 6, 0xFF000000, 0xFFFF8000);
    t.text.DrawAndOutline(img, 220, 120, "OB", t.ttfc, 2, 0xFF0000FF, 0x00FFFFFF);
    img.save("/work/main/build-text/png/outline.png");
    // Enlarges a 100 × 90 cut-out five times, to 500 × 450, to show the edge pixels.
    img.copy(90, 40, 100, 90).scaled(500, 450).save("/work/main/build-text/png/outline_zoom.png");
    auto c = t.text.Get("t", t.ttfc, 0, 0); printf("t contours %zu\n", c.size()); for (auto& k : c) printf(" %zu pts\n", k.size());
}
