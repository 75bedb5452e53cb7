#pragma once

// What the text properties window does to the editor's current text layer, without the window.
// Every control's value goes to and from the layer's fields here; every change is framed by two
// undo snapshots (before and after) so that one undo takes it back, and is followed by the
// re-measuring and redrawing the field needs. While the window is being filled from a layer the
// handlers do nothing, so that showing a layer never counts as an edit.

#include "editor/PropertyKnobs.h"
#include "layers/TLayer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace pellucor {

class EditingController;
class TImageLayer;
class TTextLayer;

enum class TextStyleFlag { UnderLine, StrikeOut, Bold, Italic, Vertical };
enum class TextAlign { Left, Centre, Right };

// Everything the window shows of a layer, as the window shows it.
struct TextPropertiesView {
    QStringList lines;
    QString face;
    QString fontSize, lineSpace, charSpace, stretchV, stretchH, shadow;
    int blendMode = 0;
    std::array<bool, 5> styles{}; // by TextStyle
    std::array<bool, 3> align{};  // by TextAlign
    bool tile = false;
    QString tileCaption;  // "Tile ( n ) :"
    QString opacityLabel; // "Opacity ( n ) :"
    QString rotateLabel;  // "Rotate ( n ) :"
    QString outlineWidthLabel, hollowWidthLabel, chalkWidthLabel, depthLabel, radiusLabel;
    int panel = 1; // Effect_1 … Effect_9
    // Knob left edges, by Knob (only the text window's knobs are set).
    std::array<int, 10> knobs{};
};

class TextPropertiesModel {
public:
    // The controller must outlive the model.
    explicit TextPropertiesModel(EditingController& controller);

    // The current layer when it is a text layer, else null.
    TTextLayer* layer() const;

    // The window's fill: begin, read the view, end. In between (and whenever filling() is true)
    // every handler below does nothing.
    void beginFill() { ++m_filling; }
    void endFill() { m_filling = m_filling > 0 ? m_filling - 1 : 0; }
    bool filling() const { return m_filling > 0; }
    static TextPropertiesView view(const TTextLayer& layer);

    // Pure conversions.
    static int fontSizeOf(const QString& text); // not a number (or below 1) → 72; at most kMaxTextPointSize
    static int spacingOf(const QString& text);  // not a number → 0
    static double stretchOf(const QString& text) { return spacingOf(text) / 100.0 + 1; }
    // Effect_ID → the panel shown (1 … 9).
    static int panelFor(int effectId);
    // The rotation callback's angle: below 0 gets 360 added, above 360 has 360 taken off.
    static int normaliseAngle(int angle);
    static QString rotateLabel(int angle);
    static QString opacityLabel(int alpha);
    static QString tileCaption(int gap);
    static QString knobLabel(Knob knob, int value);
    // The faces the face list offers: the installed families, plus "Arial" (the default a new
    // layer and stored templates name; fontconfig serves it with a metric-compatible face).
    static QStringList fontFaces();
    // Lines from the text box: empty text gives the single line "Please type text".
    static QStringList linesOf(const QString& text);

    // --- Handlers; each answers whether it changed the layer ---
    bool setText(const QString& text);
    bool setFontFace(const QString& face, const QString& sizeText);
    bool setFontSize(const QString& text);
    bool setLineSpace(const QString& text);
    bool setCharSpace(const QString& text);
    bool setStretchV(const QString& text);
    bool setStretchH(const QString& text);
    bool setShadow(const QString& text);
    bool setBlendMode(int id);
    bool toggleStyle(TextStyleFlag style);
    // Pressing an alignment button down sets its flag and clears the other two; pressing the one
    // that is down clears every flag.
    bool pressAlign(TextAlign align);
    bool setTiling(bool on);

    // Knobs: press and release each take one snapshot; moves write without snapshots.
    void knobPressed();
    void knobReleased();
    // The knob's left edge moved to l; answers whether the layer changed.
    bool knobMoved(Knob knob, int l);

    // Colours (the dialog's choice comes in as dialogColour; nullopt: dismissed, nothing changes).
    bool pickTextColour(int swatch, std::optional<TColor32> dialogColour = {});
    bool pickOutline(int swatch, std::optional<TColor32> dialogColour = {});
    bool pickColourSet(int set);
    bool setSetColour(int index, TColor32 colour);
    bool pickGradient(int pair);
    bool setGradient(int which, TColor32 colour); // which: 1 or 2
    bool setDirection(int direction);
    bool pickTexture(int id);
    bool loadTexture(const QString& path); // empty path: dismissed
    bool setTextureStroke(bool on);
    bool setChalkAngle(int index);
    bool setDepthDirection(int index);
    bool setBurstShape(int index);
    bool setBurstColour(int which, TColor32 colour); // 1 stroke, 2 background

    // The swatch pressed in each group, as the window shows them (-1: none).
    int pressedTextColour() const { return m_textColour; }
    int pressedOutline() const { return m_outline; }
    int pressedColourSet() const { return m_colourSet; }
    int pressedGradient() const { return m_gradient; }
    // After a fill: the presets whose colours the layer holds.
    void matchSwatches(const TTextLayer& layer);

    // The delete button: the layer leaves the design (framed by snapshots).
    void deleteLayer();
    // The (hidden) convert button: the text layer is replaced by an image layer holding its
    // raster, in its place, with its opacity, angle, tiling, blend mode and relative values;
    // framed by snapshots. Answers the new layer (selected, topmost), null when nothing happened.
    TImageLayer* convertToImage();

    // Where random colours come from; the default seeds a generator from the clock.
    std::function<TColor32()> randomColour;

private:
    enum class Follow { Measure, MeasureThenRelative, RelativeThenMeasure, Opacity, Turn };
    bool change(const std::function<void(TTextLayer&)>& write, Follow follow = Follow::Measure);
    void apply(TTextLayer& layer, Follow follow);
    void snapshot();

    EditingController& m_controller;
    int m_filling = 0;
    int m_textColour = -1;
    int m_outline = -1;
    int m_colourSet = -1;
    int m_gradient = -1;
};

} // namespace pellucor
