/*
 * Lays out the image properties controls and ties each one to a call on the model, which edits the
 * current image layer. After most edits refresh() reads the layer back through
 * ImagePropertiesModel::view(), so the labels, knobs and swatches show what the layer holds and
 * not what was clicked. fill() is the fuller load for a newly shown layer: it also sets the blend
 * box, and it marks the time with m_filling and the model's beginFill() and endFill(). With no
 * image layer current, both leave the controls as they are.
 */
#include "app/editor/TForm_setimage.h"

#include "app/widgets/DialogOwner.h"
#include "app/widgets/KnobSlider.h"
#include "app/widgets/SwatchButton.h"
#include "editor/EditingController.h"
#include "editor/PropertiesPresets.h"
#include "editor/TextPropertiesModel.h"
#include "layers/BlendModes.h"
#include "layers/TImageLayer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace pellucor;

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// Bits above the third byte are dropped, so the colour is opaque.
QColor fromTColor(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

TForm_setimage::TForm_setimage(EditingController& controller, QWidget* editorWindow)
    : PropertiesWindowFrame(controller, editorWindow, QSize(300, 399), QStringLiteral("bg_image_properties"),
                            tr("Image properties")),
      m_model(controller) {
    setObjectName(QStringLiteral("TForm_setimage"));
    // A cancelled dialog answers an invalid colour, which the swatch handler below takes as no
    // choice and leaves the layer untouched.
    chooseColour = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, dialogOwner(this), tr("Colour"));
    };

    m_opacity =
        label(this, QStringLiteral("Label1"), TextPropertiesModel::opacityLabel(255), {10, 44, 96, 22});
    addKnob(Knob::Opacity, "Image2", 44);
    m_rotate = label(this, QStringLiteral("Label2"), TextPropertiesModel::rotateLabel(0), {10, 74, 96, 22});
    addKnob(Knob::Angle, "Image3", 74);
    m_tile = new QCheckBox(TextPropertiesModel::tileCaption(0), this);
    m_tile->setObjectName(QStringLiteral("CheckBox1"));
    m_tile->setGeometry(10, 104, 96, 22);
    // The signal is clicked and not toggled because refresh() calls setChecked(), which raises
    // toggled; writing the layer's state into the box would otherwise set tiling again.
    connect(m_tile, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setTiling(on);
        refresh();
    });
    addKnob(Knob::TileGap, "Image4", 104);
    m_shadow = label(this, QStringLiteral("Label3"), ImagePropertiesModel::shadowLabel(0), {10, 134, 96, 22});
    addKnob(Knob::ShadowDistance, "Image5", 134);
    m_shadowAlpha =
        label(this, QStringLiteral("Label4"), TextPropertiesModel::opacityLabel(0), {10, 164, 96, 22});
    addKnob(Knob::ShadowOpacity, "Image6", 164);

    label(this, QStringLiteral("LabelShadowColour"), tr("Shadow Color :"), {10, 196, 200, 20});
    const auto& swatches = shadowSwatches();
    for (int i = 0; i < int(swatches.size()); ++i) {
        auto* s = new SwatchButton(this, QSize(26, 26));
        s->setObjectName(QStringLiteral("color_%1").arg(QChar('a' + i)));
        s->move(10 + i * 34, 220);
        if (swatches[std::size_t(i)].fromDialog)
            s->setDialogLook();
        else
            s->setColours({fromTColor(swatches[std::size_t(i)].color)});
        connect(s, &SwatchButton::clicked, this, [this, i] {
            TImageLayer* l = m_model.layer();
            if (!l) return;
            std::optional<std::uint32_t> chosen;
            if (shadowSwatches()[std::size_t(i)].fromDialog) {
                const QColor c = chooseColour ? chooseColour(fromTColor(l->color)) : QColor();
                if (!c.isValid()) return;
                chosen = tColor(c.red(), c.green(), c.blue());
            }
            if (!m_model.pickShadowColour(i, chosen)) return;
            // This has to come before the loop: refresh() presses the preset it finds matching,
            // and the loop then has the last word, leaving down the swatch that was clicked.
            refresh();
            // A colour of one's own matches no preset: its own swatch shows down.
            for (std::size_t j = 0; j < m_swatches.size(); ++j)
                m_swatches[j]->setDown(int(j) == i);
        });
        m_swatches.push_back(s);
    }

    m_mirrorH = new QPushButton(QStringLiteral("\u21C6  ") + tr("Mirror"), this);
    m_mirrorH->setObjectName(QStringLiteral("QorButton2"));
    m_mirrorH->setToolTip(tr("Mirror left to right"));
    m_mirrorH->setGeometry(10, 262, 135, 26);
    connect(m_mirrorH, &QPushButton::clicked, this, [this] { m_model.mirrorLeftRight(); });
    m_mirrorV = new QPushButton(QStringLiteral("\u21C5  ") + tr("Flip"), this);
    m_mirrorV->setObjectName(QStringLiteral("QorButton3"));
    m_mirrorV->setToolTip(tr("Mirror top to bottom"));
    m_mirrorV->setGeometry(155, 262, 135, 26);
    connect(m_mirrorV, &QPushButton::clicked, this, [this] { m_model.mirrorTopBottom(); });

    label(this, QStringLiteral("LabelBlend"), tr("Blend mode :"), {10, 302, 100, 22});
    m_blend = new QComboBox(this);
    m_blend->setObjectName(QStringLiteral("imageBlendMode"));
    m_blend->addItems(blendModeNames());
    m_blend->setCurrentIndex(0);
    m_blend->setGeometry(110, 302, 180, 24);
    // The index also changes when fill() sets it from code, so m_filling tells that apart from a
    // user's choice. The first index is set before this connection and reaches nobody.
    connect(m_blend, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling) m_model.setBlendMode(i);
    });

    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("DeleteIMAGE_button"));
    m_delete->setGeometry(200, 362, 90, 26);
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteIMAGE_buttonClick(); });
    watchForUndo();
}

KnobSlider* TForm_setimage::addKnob(Knob knob, const char* name, int y) {
    auto* k = new KnobSlider(knob, this);
    k->setObjectName(QLatin1String(name));
    k->placeAt(y);
    connect(k, &KnobSlider::pressed, this, [this] { m_model.knobPressed(); });
    connect(k, &KnobSlider::released, this, [this] { m_model.knobReleased(); });
    connect(k, &KnobSlider::moved, this, [this, k](int l) {
        // Only an angle the model accepted goes to RotateBack(). refresh() runs either way, so
        // after a refused move the knob returns to the place the layer's value gives it.
        if (m_model.knobMoved(k->knob(), l) && k->knob() == Knob::Angle)
            RotateBack(knobValue(Knob::Angle, l));
        refresh();
    });
    m_knobs.push_back(k);
    return k;
}

void TForm_setimage::refresh() {
    const TImageLayer* l = m_model.layer();
    if (!l) return;
    const ImagePropertiesView v = ImagePropertiesModel::view(*l);
    m_opacity->setText(v.opacityLabel);
    m_rotate->setText(v.rotateLabel);
    m_tile->setChecked(v.tile);
    m_tile->setText(v.tileCaption);
    m_shadow->setText(v.shadowLabel);
    m_shadowAlpha->setText(v.shadowAlphaLabel);
    for (KnobSlider* k : m_knobs)
        k->setLeft(v.knobs[std::size_t(k->knob())]);
    // A negative shadowSwatch means no preset matches. The buttons then stay as they are, so the
    // dialog swatch pressed for a colour of one's own survives later edits such as a knob move;
    // fill() sets them without this test and so clears marks left by another layer.
    if (v.shadowSwatch >= 0)
        for (std::size_t i = 0; i < m_swatches.size(); ++i)
            m_swatches[i]->setDown(int(i) == v.shadowSwatch);
}

void TForm_setimage::fill() {
    const TImageLayer* l = m_model.layer();
    if (!l) return;
    m_filling = true;
    m_model.beginFill();
    const ImagePropertiesView v = ImagePropertiesModel::view(*l);
    // A mode outside the list shows as the nearest entry: with 10 entries, 12 selects index 9 and
    // -3 selects index 0. The layer keeps its own number, since m_filling holds back the handler.
    m_blend->setCurrentIndex(std::clamp(v.blendMode, 0, m_blend->count() - 1));
    refresh();
    for (std::size_t i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setDown(int(i) == v.shadowSwatch);
    m_model.endFill();
    m_filling = false;
}

// Filling comes first so that the window does not appear with the previous layer's values.
void TForm_setimage::showFor() {
    fill();
    showBeside();
}

// Shows an angle without writing it to the layer. Label and knob both use the normalised angle, so
// they agree whatever number of turns the caller passes.
void TForm_setimage::RotateBack(int angle) {
    const int a = TextPropertiesModel::normaliseAngle(angle);
    m_rotate->setText(TextPropertiesModel::rotateLabel(a));
    for (KnobSlider* k : m_knobs)
        if (k->knob() == Knob::Angle) k->setLeft(knobPosition(Knob::Angle, a));
}

void TForm_setimage::DeleteIMAGE_buttonClick() {
    m_model.deleteLayer();
    hide();
}
