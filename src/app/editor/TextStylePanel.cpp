/*
 * Builds a two-column grid of text style buttons, each showing a sample rendered by a real text
 * layer. Buttons count from 1 and effect ids from 0, so button k stands for effect k - 1. A click
 * goes to the button model first, and refresh() then copies the model's pressed state back to the
 * buttons.
 */
#include "app/editor/TextStylePanel.h"

#include "app/widgets/SwatchButton.h"
#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"

#include <QPainter>

namespace {

constexpr QSize kButton(112, 52);

// A sample of style id drawn by the text layer itself, on the panel's dark ground.
QImage stylePreview(int id) {
    pellucor::PhotoView view;
    pellucor::TTextLayer layer({QStringLiteral("Abc")}, &view, {}, {});
    layer.ttfc.Size = 24;
    layer.Effect_ID = id;
    layer.Line_Width = 2;
    layer.D3D_Depth = 4;
    layer.Bomb_Size = 6;
    // Only style 0 gets a shadow in its sample; styles 1 and 8 get their own colours and the rest
    // are white.
    layer.Shadow = id == 0 ? 2 : 0;
    layer.Color = id == 8 ? 0xFFFFC000u : id == 1 ? 0xFF7BC2FFu : 0xFFFFFFFFu;
    layer.Color_line = 0xFF22639Au;
    layer.SetSize();
    layer.Draw();
    QImage preview(kButton, QImage::Format_ARGB32_Premultiplied);
    preview.fill(QColor(30, 40, 56));
    QPainter p(&preview);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage text = layer.Layer->Bitmap;
    if (!text.isNull()) {
        // The text is fitted into 100 by 44 with its proportions kept, then centred: a 200 by 44
        // bitmap becomes 100 by 22 and lands at (6, 15).
        const QSize fit = text.size().scaled(kButton - QSize(12, 8), Qt::KeepAspectRatio);
        p.drawImage(
            QRect(QPoint((kButton.width() - fit.width()) / 2, (kButton.height() - fit.height()) / 2), fit),
            text);
    }
    return preview;
}

} // namespace

TextStylePanel::TextStylePanel(pellucor::EditingController& controller, QWidget* parent)
    : QWidget(parent), m_buttons_model(controller) {
    setObjectName(QStringLiteral("TextStylePanel"));
    for (int k = 1; k <= pellucor::kTextStyleButtonCount; ++k) {
        auto* b = new SwatchButton(this, kButton + QSize(4, 4));
        b->setObjectName(QStringLiteral("Effect_%1").arg(k));
        // Fills row by row: k = 4 gives column 1, row 1, at (122, 62).
        b->move(((k - 1) % 2) * (kButton.width() + 10), ((k - 1) / 2) * (kButton.height() + 10));
        b->setPicture(stylePreview(k - 1));
        connect(b, &SwatchButton::clicked, this, [this, k] {
            if (m_buttons_model.press(k)) emit effectChosen(k - 1);
            // Runs even when press() returns false, so the buttons match the model either way.
            refresh();
        });
        m_buttons[std::size_t(k - 1)] = b;
    }
    setFixedSize(2 * kButton.width() + 14, 5 * (kButton.height() + 10));
}

void TextStylePanel::refresh() {
    const int down = m_buttons_model.pressed();
    for (int k = 1; k <= pellucor::kTextStyleButtonCount; ++k)
        m_buttons[std::size_t(k - 1)]->setDown(k == down);
}
