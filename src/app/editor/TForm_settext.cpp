/*
 * Builds the text properties window in code: common controls for text, font, spacing and knobs on
 * top, and below them nine effect panels that share one rectangle, at most one of them visible. A
 * user's event goes to the model, which edits the current text layer; where toggles, knobs or
 * swatches must follow, refresh() then reads the layer back. The memo and combo boxes stay outside
 * refresh(), and fill() loads them between beginFill() and endFill(), because setting them from
 * code raises the same signals as typing. Both build steps must have run before the first
 * refresh(), which uses the controls they create without checking them.
 */
#include "app/editor/TForm_settext.h"

#include "app/widgets/DialogOwner.h"
#include "app/widgets/KnobSlider.h"
#include "app/widgets/SwatchButton.h"
#include "editor/EditingController.h"
#include "editor/PropertiesPresets.h"
#include "layers/BlendModes.h"
#include "layers/TTextLayer.h"
#include "textures/BuiltinTextures.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace pellucor;

namespace {

constexpr QSize kWindowSize(300, 573);
// The panels start below the last common row, which ends at 310 + 22 = 332, and end at 344 + 190 =
// 534, above the bottom buttons at 540. They are created after those buttons and stack over them,
// so a taller panel would cover them.
constexpr int kPanelTop = 344;
constexpr int kPanelHeight = 190;

// The value is read as alpha, red, green, blue from the highest byte down, and the alpha is kept:
// 0xFF3366CC is an opaque 51, 102, 204.
QColor qColour(TColor32 c) {
    return QColor::fromRgba(c);
}

// Adding items to an empty box makes the first one current and raises its signals. Callers connect
// only after this returns, so that first selection edits nothing.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, QRect at, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(editable);
    box->setGeometry(at);
    return box;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

// Data that does not decode leaves a null image, which cannot be scaled, so a small grey one takes
// its place. The result is stretched to a square whatever the texture's proportions.
QImage textureThumb(int k) {
    QImage img = QImage::fromData(textureJpeg(k));
    if (img.isNull()) {
        img = QImage(8, 8, QImage::Format_RGB32);
        img.fill(Qt::gray);
    }
    return img.scaled(60, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TForm_settext::TForm_settext(EditingController& controller, QWidget* editorWindow)
    : PropertiesWindowFrame(controller, editorWindow, kWindowSize, QStringLiteral("bg_text_properties"),
                            tr("Text properties")),
      m_model(controller) {
    setObjectName(QStringLiteral("TForm_settext"));
    chooseColour = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, dialogOwner(this), tr("Colour"));
    };
    // A dismissed dialog answers an empty path, and the load button passes that on to the model as
    // it is.
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(
            dialogOwner(this), tr("Texture picture"), QString(),
            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tga *.tif *.tiff)"), nullptr,
            QFileDialog::DontUseNativeDialog);
    };
    // Setting up the controls' first values is no edit of whatever layer is current.
    m_model.beginFill();
    buildCommon();
    buildPanels();
    m_model.endFill();
    // Child widgets appear together with their window unless hidden, so without this call all nine
    // panels would show on top of each other when the window first opens.
    setPanel(1);
    watchForUndo();
}

// Creates the controls that every text effect shares. Each gets its first value before its signal
// is connected, so keep that order when adding one.
void TForm_settext::buildCommon() {
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setGeometry(10, 40, 280, 58);
    m_memo->setPlainText(QStringLiteral("Please type text"));
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        // fill() disables the memo while it writes the layer's text into it, and this test keeps
        // that write from coming back as an edit. insertSymbol() leaves the memo enabled because
        // its change is meant to reach the layer.
        if (m_memo->isEnabled()) m_model.setText(m_memo->toPlainText());
    });

    m_face =
        combo(this, QStringLiteral("font_list"), TextPropertiesModel::fontFaces(), {10, 104, 190, 24}, false);
    m_face->setCurrentText(QStringLiteral("Arial"));
    m_size = combo(this, QStringLiteral("font_size"), fontSizeChoices(), {206, 104, 84, 24}, true);
    m_size->setCurrentText(QStringLiteral("72"));
    connect(m_face, &QComboBox::currentTextChanged, this,
            [this](const QString& face) { m_model.setFontFace(face, m_size->currentText()); });
    // The box is editable, so this fires on each change of the typed text: the model is handed
    // half-typed and empty strings as well as finished sizes. The same holds for the spacing,
    // stretch and shadow boxes below.
    connect(m_size, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setFontSize(t); });

    // Style and alignment toggles.
    const QString styleNames[5] = {"U", "S", "B", "I", "\u2193"};
    const QString styleHints[5] = {tr("Underline"), tr("Strike out"), tr("Bold"), tr("Italic"),
                                   tr("Vertical text")};
    const QString alignNames[3] = {"\u2263\u2190", "\u2263", "\u2192\u2263"};
    const QString alignHints[3] = {tr("Align left"), tr("Centre"), tr("Align right")};
    // One row holds five style toggles and then three alignment buttons. For i = 6 the name is
    // QorButton_trun7, x is 10 + 210 = 220 and the alignment index is 1. The positions are cast
    // straight to TextStyleFlag and TextAlign, so the order here must stay that of the enums.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("QorButton_trun%1").arg(i + 1));
        b->setCheckable(true);
        b->setGeometry(10 + i * 35, 134, 31, 24);
        if (i < 5) {
            b->setText(styleNames[i]);
            b->setToolTip(styleHints[i]);
            QFont f = b->font();
            f.setBold(i == 2);
            f.setItalic(i == 3);
            f.setUnderline(i == 0);
            f.setStrikeOut(i == 1);
            b->setFont(f);
            m_styles[std::size_t(i)] = b;
            connect(b, &QToolButton::clicked, this, [this, i] {
                m_model.toggleStyle(TextStyleFlag(i));
                refresh();
            });
        } else {
            b->setText(alignNames[i - 5]);
            b->setToolTip(alignHints[i - 5]);
            m_align[std::size_t(i - 5)] = b;
            // The three buttons are in no exclusive group: a click leaves the former one checked
            // until refresh() sets all of them from the layer.
            connect(b, &QToolButton::clicked, this, [this, i] {
                m_model.pressAlign(TextAlign(i - 5));
                refresh();
            });
        }
    }

    label(this, QStringLiteral("LabelLineSpace"), tr("Line space :"), {10, 166, 80, 22});
    m_lineSpace = combo(this, QStringLiteral("font_line_space"), spacingChoices(), {88, 166, 60, 22}, true);
    label(this, QStringLiteral("LabelCharSpace"), tr("Spacing :"), {158, 166, 70, 22});
    m_charSpace = combo(this, QStringLiteral("font_space"), spacingChoices(), {230, 166, 60, 22}, true);
    label(this, QStringLiteral("LabelStretchV"), tr("Height % :"), {10, 194, 80, 22});
    m_stretchV = combo(this, QStringLiteral("Font_V"), stretchChoices(), {88, 194, 60, 22}, true);
    label(this, QStringLiteral("LabelStretchH"), tr("Width % :"), {158, 194, 70, 22});
    m_stretchH = combo(this, QStringLiteral("Font_H"), stretchChoices(), {230, 194, 60, 22}, true);
    label(this, QStringLiteral("LabelShadow"), tr("Shadow :"), {10, 222, 80, 22});
    m_shadow = combo(this, QStringLiteral("font_shadow"), textShadowChoices(), {88, 222, 60, 22}, true);
    m_blend = combo(this, QStringLiteral("TextBlendMode"), blendModeNames(), {158, 222, 132, 22}, false);
    m_blend->setToolTip(tr("Blend mode"));
    for (QComboBox* box : {m_lineSpace, m_charSpace, m_stretchV, m_stretchH, m_shadow})
        box->setCurrentText(QStringLiteral("0"));
    connect(m_lineSpace, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setLineSpace(t); });
    connect(m_charSpace, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setCharSpace(t); });
    connect(m_stretchV, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setStretchV(t); });
    connect(m_stretchH, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setStretchH(t); });
    connect(m_shadow, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_model.setShadow(t); });
    // No flag is tested here, unlike in the image window; the model itself is told through
    // beginFill() and endFill() that a change of index comes from loading and not from the user.
    connect(m_blend, &QComboBox::currentIndexChanged, this, [this](int i) { m_model.setBlendMode(i); });

    m_opacityLabel =
        label(this, QStringLiteral("Label1"), TextPropertiesModel::opacityLabel(255), {10, 254, 96, 22});
    addKnob(this, Knob::Opacity, 254, m_opacityLabel);
    m_rotateLabel =
        label(this, QStringLiteral("Label2"), TextPropertiesModel::rotateLabel(0), {10, 282, 96, 22});
    addKnob(this, Knob::Angle, 282, m_rotateLabel);
    m_tile = new QCheckBox(TextPropertiesModel::tileCaption(0), this);
    m_tile->setObjectName(QStringLiteral("CheckBox1"));
    m_tile->setGeometry(10, 310, 96, 22);
    // Like the style buttons, this listens to clicked, which setChecked() in refresh() does not
    // raise.
    connect(m_tile, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setTiling(on);
        refresh();
    });
    // There is no separate caption because the tile box beside the knob carries the gap in its own
    // text, which refresh() rewrites.
    addKnob(this, Knob::TileGap, 310, nullptr);

    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("DeleteText_button"));
    m_delete->setGeometry(200, 540, 90, 26);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        m_model.deleteLayer();
        hide();
    });
    // Turning a text into an image watermark is kept out of sight.
    m_convert = new QPushButton(QStringLiteral("转为图像水印"), this);
    m_convert->setObjectName(QStringLiteral("Button1"));
    m_convert->setGeometry(10, 540, 120, 26);
    m_convert->hide();
    connect(m_convert, &QPushButton::clicked, this, [this] {
        // The window closes only after a conversion that worked; a refused one leaves it open on
        // the same text layer.
        if (!m_model.convertToImage()) return;
        hide();
        controller().closePropertiesWindows();
    });
}

// Makes a knob, ties it to the model and enters it in the lists that refresh() walks. The height
// is relative to the parent, so inside an effect panel it counts from the panel's top. A caption
// is optional; one that is given gets its text from the layer in refresh().
KnobSlider* TForm_settext::addKnob(QWidget* parent, Knob knob, int y, QLabel* caption) {
    auto* k = new KnobSlider(knob, parent);
    const char* names[] = {"Image2", "Image3", "Image4", "Image6", "Image8", "Image10", "Image12", "Image14"};
    // The name table has eight entries, indexed 0 to 7, and the limit keeps a higher knob number
    // from reading past its end: a knob numbered 9 takes the last name, Image14, just as number 7
    // does.
    k->setObjectName(QLatin1String(names[std::min(int(knob), 7)]));
    k->placeAt(y);
    connect(k, &KnobSlider::pressed, this, [this] { m_model.knobPressed(); });
    connect(k, &KnobSlider::released, this, [this] { m_model.knobReleased(); });
    connect(k, &KnobSlider::moved, this, [this, k](int l) { knobMoved(k, l); });
    m_knobs.push_back(k);
    if (caption) m_knobLabels.emplace_back(caption, knob);
    return k;
}

// Handles a drag of any knob in this window. The model is offered the new position first, and what
// the knob and its caption finally show is then read from the layer.
void TForm_settext::knobMoved(KnobSlider* knob, int left) {
    if (!m_model.knobMoved(knob->knob(), left)) {
        // Nothing took the value (tiling off): the knob goes back to where the field puts it.
        refresh();
        return;
    }
    if (knob->knob() == Knob::Angle) RotateBack(knobValue(Knob::Angle, left));
    refresh();
}

SwatchButton* TForm_settext::addSwatch(QWidget* parent, const QString& name, QRect at) {
    auto* s = new SwatchButton(parent, at.size());
    s->setObjectName(name);
    s->move(at.topLeft());
    return s;
}

// Fills one panel with its selection of the shared text colour presets, nine to a row. The swatch
// at i = 10 lands in column 1 of row 1, at x = 40 and y + 28. With y = 24 a second row spans 52 to
// 76, which would run into the width caption at 62 in panels 6 to 9.
void TForm_settext::addTextColourSwatches(QWidget* parent, int y, SwatchPanel which) {
    const auto swatches = textColourSwatchesOf(which);
    const int perRow = 9;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const int col = int(i) % perRow, row = int(i) / perRow;
        SwatchButton* s = addSwatch(parent, swatches[i].name, QRect(10 + col * 30, y + row * 28, 24, 24));
        const ColourSwatch& preset = textColourSwatches()[std::size_t(swatches[i].swatch)];
        if (preset.fromDialog)
            s->setDialogLook();
        else
            s->setColours({qColour(preset.colour)});
        // The preset's index is not the swatch's place in this panel. Clicks and refresh() both
        // use the preset index, so a pressed colour shows down in each panel that offers it.
        const int index = swatches[i].swatch;
        connect(s, &SwatchButton::clicked, this, [this, index] { pickTextColour(index); });
        m_textSwatches.emplace_back(s, index);
    }
}

// Answers nothing when the dialog is dismissed or no chooser is set. A chosen colour comes back
// fully opaque, whatever alpha the starting colour had: 51, 102, 204 gives 0xFF3366CC.
std::optional<TColor32> TForm_settext::dialogColour(TColor32 initial) {
    const QColor c = chooseColour ? chooseColour(qColour(initial)) : QColor();
    if (!c.isValid()) return std::nullopt;
    return TColor32(c.rgb()) | 0xFF000000u;
}

// For an ordinary preset chosen stays empty and the model takes the colour by index. The dialog
// swatch asks first, starting from the text's present colour, and a dismissal returns before the
// model is called, so nothing is edited.
void TForm_settext::pickTextColour(int swatch) {
    TTextLayer* t = m_model.layer();
    if (!t) return;
    std::optional<TColor32> chosen;
    if (textColourSwatches()[std::size_t(swatch)].fromDialog) {
        chosen = dialogColour(t->Color);
        if (!chosen) return;
    }
    m_model.pickTextColour(swatch, chosen);
    refresh();
}

// Creates all nine panels before filling them. Positions inside a panel count from its own corner,
// so y = 24 there is 344 + 24 = 368 in the window. Panel numbers start at 1 while the array starts
// at 0.
void TForm_settext::buildPanels() {
    for (int k = 1; k <= 9; ++k) {
        auto* p = new QWidget(this);
        p->setObjectName(QStringLiteral("Effect_%1").arg(k));
        p->setGeometry(0, kPanelTop, kWindowSize.width(), kPanelHeight);
        m_panels[std::size_t(k - 1)] = p;
    }
    // 1: text colours.
    label(panel(1), QStringLiteral("LabelColour"), tr("Text color :"), {10, 0, 200, 20});
    addTextColourSwatches(panel(1), 24, SwatchPanel::Colours);

    // 2: outline pairs and width.
    label(panel(2), QStringLiteral("LabelOutline"), tr("Outline colors :"), {10, 0, 200, 20});
    // Two rows of seven: i = 9 is Color_s_10 in column 2 of row 1, at x = 10 + 76 = 86 and y = 54.
    for (int i = 0; i < 14; ++i) {
        SwatchButton* s = addSwatch(panel(2), QStringLiteral("Color_s_%1").arg(i + 1),
                                    QRect(10 + (i % 7) * 38, 24 + (i / 7) * 30, 32, 26));
        const OutlineSwatch& o = outlineSwatches()[std::size_t(i)];
        // A preset with a fixed text colour shows its text and line colours as a pair. The others
        // have a colour still to be chosen and show the dialog look, captioned after the part that
        // the dialog supplies.
        if (o.textSource == OutlineSwatch::Source::Fixed)
            s->setColours({qColour(o.text), qColour(o.line)}, SwatchButton::Look::Pair);
        else
            s->setDialogLook(o.lineSource == OutlineSwatch::Source::Dialog ? tr("Line") : tr("Text"));
        connect(s, &SwatchButton::clicked, this, [this, i] {
            TTextLayer* t = m_model.layer();
            if (!t) return;
            const OutlineSwatch& o = outlineSwatches()[std::size_t(i)];
            std::optional<TColor32> chosen;
            // One dialog serves either part. It opens on the layer's present colour of that part,
            // and the line comes first if both are marked for the dialog.
            if (o.textSource == OutlineSwatch::Source::Dialog ||
                o.lineSource == OutlineSwatch::Source::Dialog) {
                chosen =
                    dialogColour(o.lineSource == OutlineSwatch::Source::Dialog ? t->Color_line : t->Color);
                if (!chosen) return;
            }
            m_model.pickOutline(i, chosen);
            refresh();
        });
        m_outline.push_back(s);
    }
    // The caption starts empty; refresh() writes it together with the width as soon as a text
    // layer is shown.
    QLabel* width2 = label(panel(2), QStringLiteral("Label3"), QString(), {10, 92, 84, 22});
    addKnob(panel(2), Knob::OutlineWidth, 92, width2);

    // 3: textures (Texture_8 hidden, Texture_14 loads a picture).
    label(panel(3), QStringLiteral("LabelTexture"), tr("Textures :"), {10, 0, 200, 20});
    // k numbers the textures and slot the places on the grid. The hidden button uses up no place:
    // with number 8 hidden, Texture_9 takes slot 7 at x = 255, and Texture_10 starts the second
    // row with slot 8 at x = 10, y = 59.
    for (int k = 1, slot = 0; k <= kTextureButtons; ++k) {
        SwatchButton* s = addSwatch(panel(3), QStringLiteral("Texture_%1").arg(k),
                                    QRect(10 + (slot % 8) * 35, 24 + (slot / 8) * 35, 31, 31));
        // The hidden button is stored too, because refresh() takes entry i as texture i + 1;
        // leaving it out would shift the marks of all later buttons.
        m_textures.push_back(s);
        if (k == kHiddenTextureButton) {
            s->hide();
            continue;
        }
        ++slot;
        if (k == kLoadTextureButton) {
            s->setDialogLook(tr("Load"));
            connect(s, &SwatchButton::clicked, this, [this] {
                // Without a text layer the file dialog does not open at all, since there would be
                // nothing to put the picture on.
                if (!m_model.layer()) return;
                const QString path = choosePicture ? choosePicture() : QString();
                m_model.loadTexture(path);
                refresh();
            });
        } else {
            s->setPicture(textureThumb(k));
            connect(s, &SwatchButton::clicked, this, [this, k] {
                m_model.pickTexture(k);
                refresh();
            });
        }
    }
    m_stroke = new QCheckBox(tr("Stroke"), panel(3));
    m_stroke->setObjectName(QStringLiteral("CheckBox2"));
    m_stroke->setGeometry(10, 100, 100, 22);
    m_stroke->hide();
    connect(m_stroke, &QCheckBox::clicked, this, [this](bool on) { m_model.setTextureStroke(on); });

    // 4: colour sets and four colours of one's own.
    label(panel(4), QStringLiteral("LabelSets"), tr("Color sets :"), {10, 0, 200, 20});
    for (int i = 0; i < 6; ++i) {
        SwatchButton* s = addSwatch(panel(4), QStringLiteral("colors_%1").arg(i + 1),
                                    QRect(10 + (i % 3) * 94, 24 + (i / 3) * 30, 86, 24));
        // The random set has no fixed colours to show, so it gets a caption and colourSets() is
        // not read for its index.
        if (i == kRandomColourSet) {
            s->setDialogLook(tr("Random"));
        } else {
            QList<QColor> colours;
            for (TColor32 c : colourSets()[std::size_t(i)])
                colours << qColour(c);
            s->setColours(colours);
        }
        connect(s, &SwatchButton::clicked, this, [this, i] {
            m_model.pickColourSet(i);
            refresh();
        });
        m_sets.push_back(s);
    }
    label(panel(4), QStringLiteral("LabelCustom"), tr("Custom :"), {10, 92, 80, 24});
    for (int i = 0; i < 4; ++i) {
        SwatchButton* s =
            addSwatch(panel(4), QStringLiteral("Shape%1").arg(i + 1), QRect(96 + i * 32, 92, 26, 26));
        connect(s, &SwatchButton::clicked, this, [this, i] {
            TTextLayer* t = m_model.layer();
            if (!t) return;
            // The dialog opens on the colour this button stands for, entry i of the layer's four.
            // A dismissal skips the edit, and the refresh() after it only shows the same colours
            // again.
            if (const auto c = dialogColour(t->Colors[std::size_t(i)])) m_model.setSetColour(i, *c);
            refresh();
        });
        m_setColours[std::size_t(i)] = s;
    }

    // 5: gradients, the two ends and the preview bar, direction.
    label(panel(5), QStringLiteral("LabelGradients"), tr("Gradients :"), {10, 0, 200, 20});
    for (int i = 0; i < 8; ++i) {
        SwatchButton* s =
            addSwatch(panel(5), QStringLiteral("Gradient_%1").arg(i + 1), QRect(10 + i * 35, 24, 31, 24));
        const auto& g = gradientPairs()[std::size_t(i)];
        s->setColours({qColour(g[0]), qColour(g[1])}, SwatchButton::Look::Gradient);
        connect(s, &SwatchButton::clicked, this, [this, i] {
            m_model.pickGradient(i);
            refresh();
        });
        m_gradients.push_back(s);
    }
    m_gradient2 = addSwatch(panel(5), QStringLiteral("Shape5"), QRect(10, 60, 26, 26));
    m_gradientBar = addSwatch(panel(5), QStringLiteral("GradientPreview"), QRect(42, 62, 216, 22));
    // The bar is a swatch used as a picture: mouse events pass through it, so it cannot be clicked
    // like the two end buttons beside it.
    m_gradientBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_gradientBar->setRingShown(false);
    m_gradient1 = addSwatch(panel(5), QStringLiteral("Shape6"), QRect(264, 60, 26, 26));
    // The number says which gradient colour a button edits, not where it sits: the left button,
    // Shape5, edits Gradient2 and the right one, Shape6, edits Gradient1.
    for (auto [s, which] : {std::pair{m_gradient1, 1}, std::pair{m_gradient2, 2}})
        connect(s, &SwatchButton::clicked, this, [this, which] {
            TTextLayer* t = m_model.layer();
            if (!t) return;
            if (const auto c = dialogColour(which == 1 ? t->Gradient1 : t->Gradient2))
                m_model.setGradient(which, *c);
            refresh();
        });
    label(panel(5), QStringLiteral("LabelDirection"), tr("Direction :"), {10, 98, 80, 22});
    m_direction =
        combo(panel(5), QStringLiteral("ComboBox2"), gradientDirections(), {96, 98, 120, 22}, false);
    connect(m_direction, &QComboBox::currentIndexChanged, this, [this](int i) { m_model.setDirection(i); });

    // 6 … 9: colours of their own plus width, angle, depth and direction, burst.
    label(panel(6), QStringLiteral("LabelHollow"), tr("Text color :"), {10, 0, 200, 20});
    addTextColourSwatches(panel(6), 24, SwatchPanel::Hollow);
    addKnob(panel(6), Knob::HollowWidth, 62,
            label(panel(6), QStringLiteral("Label5"), QString(), {10, 62, 130, 22}));

    label(panel(7), QStringLiteral("LabelChalk"), tr("Text color :"), {10, 0, 200, 20});
    addTextColourSwatches(panel(7), 24, SwatchPanel::Chalk);
    addKnob(panel(7), Knob::ChalkWidth, 62,
            label(panel(7), QStringLiteral("Label6"), QString(), {10, 62, 130, 22}));
    label(panel(7), QStringLiteral("LabelAngle"), tr("Angle :"), {10, 94, 130, 22});
    m_chalkAngle = combo(panel(7), QStringLiteral("ComboBox3"), chalkAngles(), {147, 94, 100, 22}, false);
    connect(m_chalkAngle, &QComboBox::currentIndexChanged, this, [this](int i) { m_model.setChalkAngle(i); });

    label(panel(8), QStringLiteral("Label3D"), tr("Text color :"), {10, 0, 200, 20});
    addTextColourSwatches(panel(8), 24, SwatchPanel::Depth3D);
    addKnob(panel(8), Knob::Depth3D, 62,
            label(panel(8), QStringLiteral("Label7"), QString(), {10, 62, 130, 22}));
    label(panel(8), QStringLiteral("LabelDirection3D"), tr("Direction :"), {10, 94, 130, 22});
    m_depthDirection =
        combo(panel(8), QStringLiteral("ComboBox4"), depthDirections(), {147, 94, 120, 22}, false);
    connect(m_depthDirection, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_model.setDepthDirection(i); });

    label(panel(9), QStringLiteral("LabelBurst"), tr("Text color :"), {10, 0, 200, 20});
    addTextColourSwatches(panel(9), 24, SwatchPanel::Burst);
    addKnob(panel(9), Knob::BurstRadius, 62,
            label(panel(9), QStringLiteral("Label8"), QString(), {10, 62, 150, 22}));
    label(panel(9), QStringLiteral("LabelShape"), tr("Shape :"), {10, 92, 130, 22});
    m_burstShape = combo(panel(9), QStringLiteral("ComboBox5"), burstShapes(), {147, 92, 130, 22}, false);
    connect(m_burstShape, &QComboBox::currentIndexChanged, this, [this](int i) { m_model.setBurstShape(i); });
    label(panel(9), QStringLiteral("LabelStroke"), tr("Stroke color :"), {10, 124, 100, 24});
    m_burst1 = addSwatch(panel(9), QStringLiteral("Shape7"), QRect(110, 124, 26, 26));
    label(panel(9), QStringLiteral("LabelBackground"), tr("Background color :"), {146, 124, 120, 24});
    m_burst2 = addSwatch(panel(9), QStringLiteral("Shape8"), QRect(264, 124, 26, 26));
    // As with the gradient ends, one handler serves both buttons and the number picks the field: 1
    // reads and sets the stroke colour, 2 the background colour.
    for (auto [s, which] : {std::pair{m_burst1, 1}, std::pair{m_burst2, 2}})
        connect(s, &SwatchButton::clicked, this, [this, which] {
            TTextLayer* t = m_model.layer();
            if (!t) return;
            if (const auto c = dialogColour(which == 1 ? t->Bomb_Color1 : t->Bomb_Color2))
                m_model.setBurstColour(which, *c);
            refresh();
        });
}

// Shows panel k and hides the rest. A number outside 1 to 9 matches none and leaves the whole area
// empty.
void TForm_settext::setPanel(int k) {
    for (int i = 1; i <= 9; ++i)
        panel(i)->setVisible(i == k);
}

// Switches to the panel that belongs to the layer's effect without loading any values, so the
// controls keep what fill() or refresh() last gave them. With no text layer the present panel
// stays.
void TForm_settext::showEffectPanel() {
    if (const TTextLayer* t = m_model.layer()) setPanel(TextPropertiesModel::panelFor(t->Effect_ID));
}

// Brings the controls in step with the layer after an edit. The memo and combo boxes are left out
// on purpose: written here, outside beginFill(), they could send their values back as edits, and
// the memo would lose its cursor position while the user types.
void TForm_settext::refresh() {
    const TTextLayer* t = m_model.layer();
    if (!t) return;
    const TextPropertiesView v = TextPropertiesModel::view(*t);
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        m_styles[i]->setChecked(v.styles[i]);
    for (std::size_t i = 0; i < m_align.size(); ++i)
        m_align[i]->setChecked(v.align[i]);
    m_tile->setChecked(v.tile);
    m_tile->setText(v.tileCaption);
    m_opacityLabel->setText(v.opacityLabel);
    m_rotateLabel->setText(v.rotateLabel);
    for (KnobSlider* k : m_knobs)
        k->setLeft(v.knobs[std::size_t(k->knob())]);
    for (auto& [l, knob] : m_knobLabels) {
        // These two captions were already set from the view above; the values picked below are for
        // other knobs and would overwrite them with the wrong number.
        if (knob == Knob::Opacity || knob == Knob::Angle) continue;
        // Depth and burst radius have fields of their own. The outline, hollow and chalk captions
        // all take Line_Width, so a change of that field shows in all three panels.
        const int value = knob == Knob::Depth3D       ? t->D3D_Depth
                          : knob == Knob::BurstRadius ? t->Bomb_Size
                                                      : t->Line_Width;
        l->setText(TextPropertiesModel::knobLabel(knob, value));
    }
    for (auto& [s, index] : m_textSwatches)
        s->setDown(index == m_model.pressedTextColour());
    for (std::size_t i = 0; i < m_outline.size(); ++i)
        m_outline[i]->setDown(int(i) == m_model.pressedOutline());
    for (std::size_t i = 0; i < m_textures.size(); ++i) {
        const int k = int(i) + 1;
        // A TextureID of 3 presses Texture_3 alone. An ID below 1 matches no numbered texture and
        // presses the load button instead.
        m_textures[i]->setDown(k == kLoadTextureButton ? t->TextureID < 1 : k == t->TextureID);
    }
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        m_sets[i]->setDown(int(i) == m_model.pressedColourSet());
    for (std::size_t i = 0; i < 4; ++i)
        m_setColours[i]->setColours({qColour(t->Colors[i])});
    for (std::size_t i = 0; i < m_gradients.size(); ++i)
        m_gradients[i]->setDown(int(i) == m_model.pressedGradient());
    m_gradient1->setColours({qColour(t->Gradient1)});
    m_gradient2->setColours({qColour(t->Gradient2)});
    m_gradientBar->setColours({qColour(t->Gradient1), qColour(t->Gradient2)}, SwatchButton::Look::Gradient);
    m_burst1->setColours({qColour(t->Bomb_Color1)});
    m_burst2->setColours({qColour(t->Bomb_Color2)});
}

void TForm_settext::fill() {
    TTextLayer* t = m_model.layer();
    if (!t) return;
    // The return for a missing layer comes before this, so each beginFill() here reaches its
    // endFill(). A new early return further down would leave the model in its filling state.
    m_model.beginFill();
    m_memo->setEnabled(false);
    const TextPropertiesView v = TextPropertiesModel::view(*t);
    m_memo->setPlainText(v.lines.join(QLatin1Char('\n')));
    // The face box is not editable, and setCurrentText() then only selects an entry that exists.
    // Without adding a missing face first, the box would go on showing the previous layer's font.
    // The added entry stays in the list.
    if (m_face->findText(v.face) < 0) m_face->addItem(v.face);
    m_face->setCurrentText(v.face);
    // An editable box takes any text, so a size that is not among the choices still shows.
    m_size->setCurrentText(v.fontSize);
    m_lineSpace->setCurrentText(v.lineSpace);
    m_charSpace->setCurrentText(v.charSpace);
    m_stretchV->setCurrentText(v.stretchV);
    m_stretchH->setCurrentText(v.stretchH);
    m_shadow->setCurrentText(v.shadow);
    m_blend->setCurrentIndex(std::clamp(v.blendMode, 0, m_blend->count() - 1));
    // The upper limits here and in the next three lines are written out as last indices: a
    // D3D_Direction of 9 shows as entry 7. A list that grows needs its limit raised too, or its
    // new entries would show as the old last one.
    m_direction->setCurrentIndex(std::clamp(t->Direction, 0, 1));
    m_chalkAngle->setCurrentIndex(std::clamp(t->chalk_angle, 0, 3));
    m_depthDirection->setCurrentIndex(std::clamp(t->D3D_Direction, 0, 7));
    m_burstShape->setCurrentIndex(std::clamp(t->Bomb_Type, 0, 2));
    m_stroke->setChecked(t->TextureStroke);
    // This has to run before refresh(), which asks the model for the pressed swatches and would
    // otherwise show those of the layer edited before.
    m_model.matchSwatches(*t);
    refresh();
    setPanel(v.panel);
    m_memo->setEnabled(true);
    m_model.endFill();
}

void TForm_settext::showFor() {
    fill();
    showBeside();
}

// Updates the caption and the angle knob only and writes nothing to the layer, so it can report a
// rotation made elsewhere as well as one made with the knob.
void TForm_settext::RotateBack(int angle) {
    const int a = TextPropertiesModel::normaliseAngle(angle);
    m_rotateLabel->setText(TextPropertiesModel::rotateLabel(a));
    for (KnobSlider* k : m_knobs)
        if (k->knob() == Knob::Angle) k->setLeft(knobPosition(Knob::Angle, a));
}

// Shows a font size that was set outside this window. The bracket around the change keeps the size
// box's signal from being taken as a new edit of the same layer.
void TForm_settext::FontSizeBack(int size) {
    m_model.beginFill();
    m_memo->setEnabled(false);
    m_size->setCurrentText(QString::number(size));
    m_memo->setEnabled(true);
    m_model.endFill();
}

void TForm_settext::insertSymbol(const QString& symbol) {
    // The symbol goes into the current layer's text: a text layer the window does not show yet
    // (an info text) is shown first, with the cursor after its text.
    const TLayer* current = controller().currentLayer();
    if (!m_model.layer() && current && current->isTextKind()) {
        // The text is read from the memo below, so the memo must hold this layer's text by then;
        // otherwise the text left from an earlier layer would be written over it.
        controller().Value_Fill();
        m_memo->moveCursor(QTextCursor::End);
    }
    QString text = m_memo->toPlainText();
    int cursor = m_memo->textCursor().position();
    // Text and cursor go in as the memo has them and are used below as the call leaves them. When
    // the call answers false, the memo is not touched.
    if (!controller().insertSymbol(symbol, text, cursor)) return;
    m_memo->setPlainText(text); // one change of the layer's text
    // setPlainText() puts the cursor back at the start, so it is moved to the position after the
    // insertion. textCursor() gives a copy, which takes effect only through setTextCursor().
    QTextCursor c = m_memo->textCursor();
    c.setPosition(cursor);
    m_memo->setTextCursor(c);
}
