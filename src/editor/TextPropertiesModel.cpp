/*
 * Carries the edits of the text properties window to the current text layer and describes that
 * layer for display. Most handlers check their input and pass a small write function to change(),
 * which takes an undo snapshot, writes, measures and redraws as the Follow value says, and takes
 * another snapshot. Knob drags go another way: knobPressed and knobReleased take the snapshots and
 * knobMoved only edits. The swatch indexes kept here are mere display state, set after a
 * successful change or found again from the layer by matchSwatches. A handler that answers false
 * has left the layer unchanged.
 */
#include "editor/TextPropertiesModel.h"

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/PropertiesPresets.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

const QString kPleaseType = QStringLiteral("Please type text");

// Blanks around the number are allowed: " 12 " gives 12, while "", "abc" and "12.5" give nothing.
std::optional<int> integerOf(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Four colours drawn from a generator seeded from the clock: each channel 0 .. 254, opaque.
TColor32 clockSeededColour() {
    // Static, so the clock seeds it once and later calls continue the sequence. Seeding on each
    // call would repeat the same colour within a millisecond.
    static QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    return opaque(int(random.bounded(255)), int(random.bounded(255)), int(random.bounded(255)));
}

} // namespace

TextPropertiesModel::TextPropertiesModel(EditingController& controller)
    : randomColour(clockSeededColour), m_controller(controller) {}

TTextLayer* TextPropertiesModel::layer() const {
    // Only the layer the window shows: while the window is closed its controls edit nothing.
    if (m_controller.propertiesWindow() != PropertiesWindow::Text) return nullptr;
    TLayer* current = m_controller.currentLayer();
    // The current layer may also be missing or an image; the kind check is what permits the
    // static_cast.
    return current && current->isTextKind() ? static_cast<TTextLayer*>(current) : nullptr;
}

// --- Conversions ---

int TextPropertiesModel::fontSizeOf(const QString& text) {
    // "0", "-5" and "abc" all give 72.
    const std::optional<int> v = integerOf(text);
    // A size below one point measures nothing and draws nothing: taken as the default too. A size
    // beyond the largest drawable one is taken as that one, as a spin box stops at its end.
    return v && *v >= 1 ? std::min(*v, kMaxTextPointSize) : 72;
}

// Negative values pass, so "-3" gives -3; text that is no whole number gives 0.
int TextPropertiesModel::spacingOf(const QString& text) {
    return integerOf(text).value_or(0);
}

// Effects 0 and 2 share panel 1, effect 1 has panel 2, and 3 to 9 use the panel of their own
// number. Unknown ids fall back to panel 1.
int TextPropertiesModel::panelFor(int effectId) {
    if (effectId == 0 || effectId == 2) return 1;
    if (effectId == 1) return 2;
    if (effectId >= 3 && effectId <= 9) return effectId;
    return 1;
}

// Corrects by one turn at most: -90 becomes 270 and 400 becomes 40, while 360 stays 360. The
// result lies in 0 to 360 only for angles from -360 to 720.
int TextPropertiesModel::normaliseAngle(int angle) {
    if (angle < 0) angle += 360;
    if (angle > 360) angle -= 360;
    return angle;
}

QString TextPropertiesModel::rotateLabel(int angle) {
    return QStringLiteral("Rotate ( %1 ) :").arg(angle);
}

QString TextPropertiesModel::opacityLabel(int alpha) {
    return QStringLiteral("Opacity ( %1 ) :").arg(alpha);
}

QString TextPropertiesModel::tileCaption(int gap) {
    return QStringLiteral("Tile ( %1 ) :").arg(gap);
}

QString TextPropertiesModel::knobLabel(Knob knob, int value) {
    switch (knob) {
    case Knob::Opacity:
        return opacityLabel(value);
    case Knob::Angle:
        return rotateLabel(value);
    case Knob::TileGap:
        return tileCaption(value);
    case Knob::Depth3D:
        return QStringLiteral("Depth ( %1 ) :").arg(value);
    case Knob::BurstRadius:
        return QStringLiteral("Radius (%1):").arg(value);
    // The width knobs share this caption.
    default:
        return QStringLiteral("Width ( %1 ) :").arg(value);
    }
}

QStringList TextPropertiesModel::fontFaces() {
    QStringList faces = QFontDatabase::families();
    faces.removeDuplicates();
    // Arial is offered even where the system does not list it. It is added before the sort so that
    // it lands in its alphabetical place.
    if (!faces.contains(QStringLiteral("Arial"))) faces << QStringLiteral("Arial");
    faces.sort(Qt::CaseInsensitive);
    return faces;
}

QStringList TextPropertiesModel::linesOf(const QString& text) {
    // Empty text becomes the placeholder, so a layer set from here has at least one line. A final
    // line feed does open an empty last line: "a\n" gives "a" and "".
    if (text.isEmpty()) return {kPleaseType};
    return text.split(QLatin1Char('\n'));
}

// Reads everything from the layer passed in and nothing from the model, so it has to be called
// again after a change.
TextPropertiesView TextPropertiesModel::view(const TTextLayer& t) {
    TextPropertiesView v;
    v.lines = t.texts_bak;
    v.face = t.ttfc.Name();
    v.fontSize = QString::number(t.ttfc.Size);
    v.lineSpace = QString::number(t.LineSpace);
    v.charSpace = QString::number(t.Spaceing);
    // A scale is shown as the percentage away from 1: 1.25 gives 25 and 0.8 gives -20. It is
    // rounded because 0.8 - 1 is not exact, and cutting off the fraction could give -19.
    v.stretchV = QString::number(std::lround((t.ScaleY - 1) * 100));
    v.stretchH = QString::number(std::lround((t.ScaleX - 1) * 100));
    v.shadow = QString::number(t.Shadow);
    v.blendMode = t.BlendModeID;
    // Same order as the flags array in toggleStyle; the alignments on the next line follow
    // pressAlign.
    v.styles = {t.isUnderLine, t.isOut, t.isBold, t.isItalic, t.isSP};
    v.align = {t.isLeft, t.isCenter, t.isRight};
    v.tile = t.isTile;
    v.tileCaption = tileCaption(t.Tile_Space);
    v.opacityLabel = opacityLabel(t.Alpha);
    // A layer without a view layer counts as unturned.
    const int angle = t.Layer ? int(std::lround(t.Layer->Angle)) : 0;
    v.rotateLabel = rotateLabel(normaliseAngle(angle));
    // Outline, hollow and chalk width are one field of the layer, so their three labels and knobs
    // show the same number.
    v.outlineWidthLabel = knobLabel(Knob::OutlineWidth, t.Line_Width);
    v.hollowWidthLabel = knobLabel(Knob::HollowWidth, t.Line_Width);
    v.chalkWidthLabel = knobLabel(Knob::ChalkWidth, t.Line_Width);
    v.depthLabel = knobLabel(Knob::Depth3D, t.D3D_Depth);
    v.radiusLabel = knobLabel(Knob::BurstRadius, t.Bomb_Size);
    v.panel = panelFor(t.Effect_ID);
    // The reverse of the knobValue step in knobMoved. The two shadow knobs are not set here
    // because they belong to the image window.
    auto at = [&v](Knob k, int value) { v.knobs[std::size_t(k)] = knobPosition(k, value); };
    at(Knob::Opacity, t.Alpha);
    at(Knob::Angle, normaliseAngle(angle));
    at(Knob::TileGap, t.Tile_Space);
    at(Knob::OutlineWidth, t.Line_Width);
    at(Knob::HollowWidth, t.Line_Width);
    at(Knob::ChalkWidth, t.Line_Width);
    at(Knob::Depth3D, t.D3D_Depth);
    at(Knob::BurstRadius, t.Bomb_Size);
    return v;
}

// Finds the swatches that match the layer's colours. The first match wins, and -1 means that none
// is marked.
void TextPropertiesModel::matchSwatches(const TTextLayer& t) {
    auto find = [](auto&& table, auto&& same) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (same(table[i])) return int(i);
        return -1;
    };
    // A swatch that opens the dialog has no fixed colour to compare, so it is passed over.
    m_textColour = find(textColourSwatches(),
                        [&](const ColourSwatch& s) { return !s.fromDialog && s.colour == t.Color; });
    // Both the text and the line colour have to agree.
    m_outline = find(outlineSwatches(), [&](const OutlineSwatch& s) {
        return s.textSource == OutlineSwatch::Source::Fixed && s.text == t.Color && s.line == t.Color_line;
    });
    m_colourSet = find(colourSets(), [&](const std::array<TColor32, 4>& s) { return s == t.Colors; });
    m_gradient = find(gradientPairs(), [&](const std::array<TColor32, 2>& s) {
        return s[0] == t.Gradient1 && s[1] == t.Gradient2;
    });
}

// --- Framing ---

void TextPropertiesModel::snapshot() {
    m_controller.undo().UndoSave();
}

// Brings the layer up to date after a write. The two Relative cases differ only in whether
// AutoCalcSize runs after or before measuring and drawing.
void TextPropertiesModel::apply(TTextLayer& t, Follow follow) {
    switch (follow) {
    case Follow::Measure:
        t.SetSize();
        t.Draw();
        break;
    case Follow::MeasureThenRelative:
        t.SetSize();
        t.Draw();
        t.AutoCalcSize();
        break;
    case Follow::RelativeThenMeasure:
        t.AutoCalcSize();
        t.SetSize();
        t.Draw();
        break;
    case Follow::Opacity:
        // Opacity is applied by the view layer when it composes, so the text is not rendered
        // again.
        if (t.Layer) {
            t.Layer->MasterAlpha = t.Alpha;
            t.Layer->Changed();
        }
        break;
    case Follow::Turn:
        break;
    }
}

// The common frame of the edits. Without a text layer in the open window, or while filling()
// holds, nothing is written and no snapshot is taken; callers rely on the false to leave their own
// state alone. The snapshots on both sides of the write keep the states before and after it.
bool TextPropertiesModel::change(const std::function<void(TTextLayer&)>& write, Follow follow) {
    TTextLayer* t = layer();
    if (!t || filling()) return false;
    snapshot();
    write(*t);
    apply(*t, follow);
    snapshot();
    return true;
}

// --- Handlers ---

bool TextPropertiesModel::setText(const QString& text) {
    const QStringList lines = linesOf(text);
    const bool changed = change([&](TTextLayer& t) {
        // Both copies are set: texts_bak is what the window shows and what a template stores.
        t.texts = lines;
        t.texts_bak = lines;
    });
    // Follows the layer only after a real change, so a refused edit leaves the controller's text
    // as it was.
    if (changed) m_controller.textWindowText = lines;
    return changed;
}

bool TextPropertiesModel::setFontFace(const QString& face, const QString& sizeText) {
    // The face the list shows is the one new text layers are made with.
    m_controller.textFontFace = face;
    return change([&](TTextLayer& t) {
        // A face that is no outline font here is refused and the previous one stays.
        t.ttfc.SetName(face);
        // The font object is given the layer's style flags along with the face, so both agree when
        // the text is measured.
        t.ttfc.Bold = t.isBold;
        t.ttfc.UnderLine = t.isUnderLine;
        t.ttfc.StrikeOut = t.isOut;
        t.ttfc.Italic = t.isItalic;
        t.ttfc.Size = fontSizeOf(sizeText);
    });
}

bool TextPropertiesModel::setFontSize(const QString& text) {
    return change([&](TTextLayer& t) { t.ttfc.Size = fontSizeOf(text); }, Follow::MeasureThenRelative);
}

bool TextPropertiesModel::setLineSpace(const QString& text) {
    return change([&](TTextLayer& t) { t.LineSpace = spacingOf(text); }, Follow::MeasureThenRelative);
}

bool TextPropertiesModel::setCharSpace(const QString& text) {
    return change([&](TTextLayer& t) { t.Spaceing = spacingOf(text); });
}

bool TextPropertiesModel::setStretchV(const QString& text) {
    return change([&](TTextLayer& t) { t.ScaleY = stretchOf(text); });
}

bool TextPropertiesModel::setStretchH(const QString& text) {
    return change([&](TTextLayer& t) { t.ScaleX = stretchOf(text); });
}

bool TextPropertiesModel::setShadow(const QString& text) {
    return change([&](TTextLayer& t) { t.Shadow = spacingOf(text); }, Follow::MeasureThenRelative);
}

bool TextPropertiesModel::setBlendMode(int id) {
    return change([&](TTextLayer& t) { t.BlendModeID = id; });
}

bool TextPropertiesModel::toggleStyle(TextStyleFlag style) {
    return change([&](TTextLayer& t) {
        // Indexed by the enum's number, so the order here must match TextStyleFlag.
        bool* flags[] = {&t.isUnderLine, &t.isOut, &t.isBold, &t.isItalic, &t.isSP};
        bool& flag = *flags[int(style)];
        flag = !flag;
    });
}

bool TextPropertiesModel::pressAlign(TextAlign align) {
    return change([&](TTextLayer& t) {
        bool* flags[] = {&t.isLeft, &t.isCenter, &t.isRight};
        // Read before the loop clears the flags. Pressing a raised button leaves it as the only
        // one down; pressing the one that is down leaves all three up.
        const bool wasDown = *flags[int(align)];
        for (bool* f : flags)
            *f = false;
        *flags[int(align)] = !wasDown;
    });
}

bool TextPropertiesModel::setTiling(bool on) {
    return change([&](TTextLayer& t) { t.isTile = on; });
}

// A drag sends many moves, so the snapshots are taken at its two ends and not in knobMoved;
// otherwise each small step would be saved.
void TextPropertiesModel::knobPressed() {
    if (layer() && !filling()) snapshot();
}

void TextPropertiesModel::knobReleased() {
    if (layer() && !filling()) snapshot();
}

// Edits the layer without any snapshot. Opacity, angle and tile gap have their own short ways and
// return early; the others only set a field and share the measuring and drawing at the end.
bool TextPropertiesModel::knobMoved(Knob knob, int l) {
    TTextLayer* t = layer();
    if (!t || filling()) return false;
    const int v = knobValue(knob, l);
    switch (knob) {
    case Knob::Opacity:
        t->Alpha = v;
        apply(*t, Follow::Opacity);
        return true;
    case Knob::Angle:
        t->Rotate(float(v));
        return true;
    case Knob::TileGap:
        // Without tiling there is no gap to move, so the value is not stored either.
        if (!t->isTile) return false;
        // The gap moves the copies of the text, not the text: no new rendering.
        t->Tile_Space = v;
        t->AutoCalcSize();
        t->ReTile();
        return true;
    // Three knobs write the same field, so a width set for one effect carries over to the other
    // two.
    case Knob::OutlineWidth:
    case Knob::HollowWidth:
    case Knob::ChalkWidth:
        t->Line_Width = v;
        break;
    case Knob::Depth3D:
        t->D3D_Depth = v;
        break;
    case Knob::BurstRadius:
        t->Bomb_Size = v;
        break;
    case Knob::ShadowDistance:
    case Knob::ShadowOpacity:
        return false; // the image window's
    }
    apply(*t, Follow::RelativeThenMeasure);
    return true;
}

bool TextPropertiesModel::pickTextColour(int swatch, std::optional<TColor32> dialogColour) {
    if (swatch < 0 || swatch >= int(textColourSwatches().size())) return false;
    const ColourSwatch& s = textColourSwatches()[std::size_t(swatch)];
    // A dialog swatch without a colour, as after a cancelled dialog, changes nothing.
    if (s.fromDialog && !dialogColour) return false;
    // The alpha byte is forced to full: 0x00336699 becomes 0xFF336699.
    const TColor32 colour = s.fromDialog ? (*dialogColour | 0xFF000000u) : s.colour;
    // The swatch is marked only after the layer has taken the colour, so the mark never runs ahead
    // of it.
    if (!change([&](TTextLayer& t) { t.Color = colour; })) return false;
    m_textColour = swatch;
    return true;
}

// Text and line colour each have their own source: fixed, from the dialog, or unchanged. One
// dialog colour serves both when both ask for it.
bool TextPropertiesModel::pickOutline(int swatch, std::optional<TColor32> dialogColour) {
    if (swatch < 0 || swatch >= int(outlineSwatches().size())) return false;
    using S = OutlineSwatch::Source;
    const OutlineSwatch& s = outlineSwatches()[std::size_t(swatch)];
    const bool needsDialog = s.textSource == S::Dialog || s.lineSource == S::Dialog;
    if (needsDialog && !dialogColour) return false;
    // The 0 for a missing colour is never used, since the line above returns if either source
    // needs the dialog.
    const TColor32 chosen = dialogColour.value_or(0) | 0xFF000000u;
    if (!change([&](TTextLayer& t) {
            if (s.textSource != S::Unchanged) t.Color = s.textSource == S::Dialog ? chosen : s.text;
            if (s.lineSource != S::Unchanged) t.Color_line = s.lineSource == S::Dialog ? chosen : s.line;
        }))
        return false;
    m_outline = swatch;
    return true;
}

bool TextPropertiesModel::pickColourSet(int set) {
    // kRandomColourSet is the highest index accepted and has no row of its own in the table; its
    // colours are drawn anew at each pick.
    if (set < 0 || set > kRandomColourSet) return false;
    std::array<TColor32, 4> colours{};
    if (set == kRandomColourSet)
        for (TColor32& c : colours)
            c = randomColour();
    else
        colours = colourSets()[std::size_t(set)];
    // All four colours are ready by now, so the layer gets them in one change.
    if (!change([&](TTextLayer& t) { t.Colors = colours; })) return false;
    m_colourSet = set;
    return true;
}

bool TextPropertiesModel::setSetColour(int index, TColor32 colour) {
    if (index < 0 || index > 3) return false;
    if (!change([&](TTextLayer& t) { t.Colors[std::size_t(index)] = colour | 0xFF000000u; })) return false;
    m_colourSet = -1; // a colour of one's own releases the six sets
    return true;
}

bool TextPropertiesModel::pickGradient(int pair) {
    if (pair < 0 || pair >= int(gradientPairs().size())) return false;
    const auto& g = gradientPairs()[std::size_t(pair)];
    if (!change([&](TTextLayer& t) {
            t.Gradient1 = g[0];
            t.Gradient2 = g[1];
        }))
        return false;
    m_gradient = pair;
    return true;
}

// Here 1 and 2 name the two ends of the gradient. Setting one end by hand unmarks the ready-made
// pair.
bool TextPropertiesModel::setGradient(int which, TColor32 colour) {
    if (which != 1 && which != 2) return false;
    if (!change([&](TTextLayer& t) { (which == 1 ? t.Gradient1 : t.Gradient2) = colour | 0xFF000000u; }))
        return false;
    m_gradient = -1;
    return true;
}

bool TextPropertiesModel::setDirection(int direction) {
    if (direction < 0 || direction > 1) return false;
    return change([&](TTextLayer& t) { t.Direction = direction; });
}

// Ids start at 1. The load button lies within the range but stands for no texture; its way is
// loadTexture.
bool TextPropertiesModel::pickTexture(int id) {
    if (id < 1 || id > kTextureButtons || id == kLoadTextureButton) return false;
    return change([&](TTextLayer& t) { t.TextureID = id; });
}

bool TextPropertiesModel::loadTexture(const QString& path) {
    if (path.isEmpty()) return false;
    return change([&](TTextLayer& t) {
        // With -1 no built-in texture is chosen and the file is named instead. pickTexture sets
        // the id again but leaves TextureFile in place.
        t.TextureID = -1;
        t.TextureFile = path;
    });
}

bool TextPropertiesModel::setTextureStroke(bool on) {
    return change([&](TTextLayer& t) { t.TextureStroke = on; });
}

// The index is stored in the layer as it is, so out-of-range values are turned away before
// change() takes a snapshot. The depth direction (0 to 7) and the burst shape (0 to 2) are handled
// alike.
bool TextPropertiesModel::setChalkAngle(int index) {
    if (index < 0 || index > 3) return false;
    return change([&](TTextLayer& t) { t.chalk_angle = index; });
}

bool TextPropertiesModel::setDepthDirection(int index) {
    if (index < 0 || index > 7) return false;
    return change([&](TTextLayer& t) { t.D3D_Direction = index; });
}

bool TextPropertiesModel::setBurstShape(int index) {
    if (index < 0 || index > 2) return false;
    return change([&](TTextLayer& t) { t.Bomb_Type = index; });
}

bool TextPropertiesModel::setBurstColour(int which, TColor32 colour) {
    if (which != 1 && which != 2) return false;
    return change(
        [&](TTextLayer& t) { (which == 1 ? t.Bomb_Color1 : t.Bomb_Color2) = colour | 0xFF000000u; });
}

void TextPropertiesModel::deleteLayer() {
    if (!layer() || filling()) return;
    m_controller.removeCurrentLayer();
    // The windows close because the layer they were showing is gone.
    m_controller.closePropertiesWindows();
}

} // namespace pellucor

namespace pellucor {

// Replaces the text layer with an image layer made from its drawn pixels and answers the new
// layer, or null when there is nothing to convert. The design owns the result, so the caller must
// not delete it. The text itself can no longer be edited afterwards, and the snapshots on both
// sides keep the two states.
TImageLayer* TextPropertiesModel::convertToImage() {
    TTextLayer* t = layer();
    if (!t || filling() || !t->Layer) return nullptr;
    snapshot();
    // Its raster without the selection box becomes the picture.
    t->is_Select = false;
    t->Draw();
    auto image =
        std::make_unique<TImageLayer>(QString(), t->ImageView, m_controller.editor().layerRotatedFeedback());
    image->isTile = t->isTile;
    image->Tile_Space = t->Tile_Space;
    image->LayerW = t->LayerW;
    image->LayerH = t->LayerH;
    image->LineColor = t->LineColor;
    image->BoxColor = t->BoxColor;
    image->Alpha = t->Alpha;
    image->OLD_W = t->OLD_W;
    image->OLD_H = t->OLD_H;
    // One raster serves as the shown bitmap, the source and its backup, so the new image starts
    // out unedited.
    const QImage raster = t->Layer->Bitmap.convertToFormat(QImage::Format_ARGB32);
    image->Layer->Bitmap = raster;
    image->Src = raster;
    image->Src_bak = raster;
    // Angle, position and centre are taken over so that the picture stays where the text was.
    image->Layer->Angle = t->Layer->Angle;
    image->Layer->Position = t->Layer->Position;
    image->Layer->BitmapCenter = t->Layer->BitmapCenter;
    image->Layer->MasterAlpha = t->Layer->MasterAlpha;
    image->BlendModeID = t->BlendModeID;
    // Copies only the TLayerFractions part that both layer classes inherit.
    static_cast<TLayerFractions&>(*image) = *t;
    // These calls come after the copying because they work from the fields set above.
    image->ReBuildPoint();
    image->AutoCalcSize();
    image->Draw();
    auto& layers = m_controller.editor().design().layers;
    // Destroying the text layer takes its view layer off the photo view.
    std::erase_if(layers, [t](const auto& l) { return l.get() == t; });
    // Selected only after Draw(), just as the text was unselected before its own.
    image->is_Select = true;
    // Taken before the move below empties image. The new layer goes to the end of the list,
    // whatever place the text had.
    TImageLayer* made = image.get();
    layers.push_back(std::move(image));
    snapshot();
    return made;
}

} // namespace pellucor
