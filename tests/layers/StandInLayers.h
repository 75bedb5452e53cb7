#pragma once

// Stand-ins for the layer kinds, built only on what TLayer offers: an image-kind layer that paints
// one colour and re-lays itself by the image rule, and a text-kind layer whose raster follows its
// font size. Shared by the layer and editor tests.

#include "layers/PhotoView.h"
#include "layers/TLayer.h"
#include "shell/Prompts.h"
#include "support/ScriptedPrompts.h"

#include <QStringList>

namespace pellucor::test {

class SolidLayer : public TLayer {
public:
    SolidLayer(PhotoView* view, int w, int h, QRgb colour, QPointF position)
        : TLayer(view), m_colour(colour) {
        ID = 1;
        CreateViewLayer();
        Layer->SetBitmapSize(w, h);
        Layer->Bitmap.fill(colour);
        LayerW = OLD_W = w;
        LayerH = OLD_H = h;
        Layer->Position = {static_cast<float>(position.x()), static_cast<float>(position.y())};
        ReBuildPoint();
        AutoCalcSize();
    }
    void Draw() override {
        ++draws;
        if (Layer->Bitmap.isNull()) return;
        Layer->Bitmap.fill(m_colour);
        if (is_Select && !isTile) DrawSelectBox();
    }
    void ReSize() override {
        const QSize size = ApplyRelativePlacement(PhotoSize());
        Layer->SetBitmapSize(size.width(), size.height());
        Layer->BitmapCenter = {size.width() / 2.0f, size.height() / 2.0f};
        is_Select = false;
        ReBuildPoint();
        Draw();
    }
    QString FileName() const override { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    int draws = 0;

private:
    QRgb m_colour;
    QString m_fileName;
};

// Raster (3·size) × (size + 20), re-measured on every font size change.
class TextSizeLayer : public TLayer {
public:
    TextSizeLayer(PhotoView* view, int size, QPointF position) : TLayer(view) {
        ID = 0;
        CreateViewLayer();
        Layer->Position = {static_cast<float>(position.x()), static_cast<float>(position.y())};
        SetTextFontSize(size);
    }
    int TextFontSize() const override { return m_size; }
    void SetTextFontSize(int size) override {
        m_size = size;
        Layer->SetBitmapSize(3 * size, size + 20);
        ReBuildPoint();
    }

private:
    int m_size = 0;
};

// Records every message instead of showing it.
// Records messages and answers every question with Yes.
using RecordingPrompts = ScriptedPrompts;

} // namespace pellucor::test
