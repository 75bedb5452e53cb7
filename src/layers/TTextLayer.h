#pragma once

// TTextLayer: a text watermark (layer kind 0). Lines of text, each photo's own name, date, pixel
// size and file size put in through placeholders, measured into a raster that fits the text
// exactly, and drawn in one of ten styles (effect 0 here; the others come through TextEffects).

#include "layers/TLayer.h"
#include "layers/TextFont.h"
#include "layers/TextRenderer.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pellucor {

class PhotoList;

// One column of the photo list as a text layer reads it: the entry of photo index, or nothing
// when index addresses no photo. Refers to the list, never owns it.
using TPhotoColumn = std::function<std::optional<QString>(int index)>;

// The placeholders, in the order they are replaced.
inline constexpr const char* kPlaceholderName = "</%Name%/>";
inline constexpr const char* kPlaceholderDate = "</%Date%/>";
inline constexpr const char* kPlaceholderResolution = "</%Resolution%/>";
inline constexpr const char* kPlaceholderSize = "</%Size%/>";

// Largest layer raster a text may ask for: LayerW · LayerH must stay below this.
inline constexpr std::int64_t kMaxTextRasterPixels = 169'000'001;

// Transparent mid-grey: what a text raster holds where there is no ink, so that a relief filter
// works against grey at the glyph edges.
inline constexpr TColor32 kTextBackground = 0x00808080u;

// The stored values of a text layer, in plain groups the layer inherits (so `layer.LineSpace` and
// `layer.Color` read as fields of the layer). Defaults are those of a new layer; the
// constructor then gives the colours the layer's opacity and draws the four random colours.

// The lines as typed (placeholders kept) and as drawn (placeholders replaced).
struct TextLines {
    QStringList texts;
    QStringList texts_bak;
};

// Measured sizes and the layout the lines are set in.
struct TextLayout {
    std::int32_t LineHeight = 0; // greatest text height of the lines (measured)
    std::int32_t LineSpace = 0;  // extra space between lines; may be negative
    std::int32_t Spaceing = 0;   // extra space between characters; may be negative
    std::int32_t CharWidth = 0;  // one character cell in vertical layout (measured)
    std::int32_t TextCount = 0;  // number of lines (measured)
    std::int32_t MaxLine = 0;    // index of the widest line (measured)
    bool isSP = false;           // vertical layout: each line a column
    bool isCenter = false;       // line alignment; neither centre nor right: from the left
    bool isLeft = false;
    bool isRight = false;
    std::int32_t Width = 0; // content size before stretching, margins included (measured)
    std::int32_t Height = 0;
    double ScaleX = 1.0; // stretch of the glyphs
    double ScaleY = 1.0;
    TRect rect1; // ink bounds of the first line drawn at (0, 0) (measured)
};

// Face, size, style and colours.
struct TextStyle {
    TextFont ttfc; // face name, point size and the bold, underline, strike-out and italic flags
    TColor32 Color = 0xFFFFFFFFu;      // text
    TColor32 Color_line = 0xFF000000u; // outline
    TColor32 scolor = 0xC3000000u;     // shadow
    QString Fontname;                  // not used; the face name lives in ttfc
};

// The settings of the ten text effects.
struct TextEffectSettings {
    std::int32_t Effect_ID = 0;
    std::int32_t Line_Width = 2; // outline and stroke width
    std::int32_t TextureID = 1;  // built-in texture; -1 the user's own
    QString TextureFile;         // the user's texture file, or "Load" when the picture is in Src
    bool TextureStroke = false;
    std::array<TColor32, 4> Colors{}; // the multicolour effect's colours
    bool isBomb = false;              // stored, not used in drawing
    bool isBombRound = true;          // stored, not used in drawing
    std::int32_t BombCount = 10;      // stored, not used in drawing
    std::int32_t Direction = 0;       // gradient: 0 horizontal, 1 vertical
    TColor32 Gradient1 = 0xFFFFFFFFu;
    TColor32 Gradient2 = 0xFF808080u;
    std::int32_t chalk_angle = 0; // in steps of 45 degrees
    std::int32_t D3D_Depth = 10;
    std::int32_t D3D_Direction = 6;
    std::int32_t Bomb_Type = 0; // burst: 0 sharp, 1 rounded, 2 rectangle
    std::int32_t Bomb_Size = 20;
    TColor32 Bomb_Color1 = 0xFFFF0000u;
    TColor32 Bomb_Color2 = 0xFFFFFF00u;
};

// The text's sizes as fractions of the photo.
struct TextFractions {
    float auto_size = 0;       // font size / photo width
    float auto_LineSpace = 0;  // LineSpace / photo height
    float auto_line_width = 0; // Line_Width / photo width
    float auto_D3D_Depth = 0;  // D3D_Depth / photo width
    float auto_Bomb_Size = 0;  // Bomb_Size / photo width
};

class TTextLayer : public TLayer,
                   public TextLines,
                   public TextLayout,
                   public TextStyle,
                   public TextEffectSettings,
                   public TextFractions {
public:
    // Create: _Text the lines; _Layer the photo view (not owned); _index the shown photo's index,
    // shared with the editor (not owned, may be null until a photo list is attached).
    TTextLayer(const QStringList& _Text, PhotoView* _Layer, TRototaBack _fun, TFontSizeBack _fun1,
               TPhotoColumn _list_name = {}, TPhotoColumn _list_size = {}, TPhotoColumn _list_reso = {},
               TPhotoColumn _list_date = {}, const std::int32_t* _index = nullptr);
    ~TTextLayer() override;

    // Reads all four columns from list (name, file size, pixel size, date), which must outlive
    // the layer.
    void ReadPhotoList(const PhotoList* list);

    // Substitutes the placeholders, applies style and spacing, measures, and sizes the raster.
    // A font size beyond the largest drawable one (TextFont::Drawable) is refused instead: the
    // raster is emptied, nothing is measured or drawn, and the reason goes to Refusal() and the view.
    void SetSize();
    void Draw() override;
    void AutoCalcSize() override;
    void ReSize() override;
    std::vector<float> RelativeValues() const override;
    void SetRelativeValues(const std::vector<float>& values) override;

    // The resize drags of the text kind change the font size and re-measure.
    int TextFontSize() const override { return ttfc.Size; }
    void SetTextFontSize(int size) override;

    // Why the layer draws nothing at its font size ("the text is too large to draw: … px"); empty
    // while it draws.
    const QString& Refusal() const { return m_refusal; }

    // Layout positions shared by every effect (l counted from 1, g from 0).
    double Baseline(int l) const;
    // Start of line l in horizontal layout from its measured, unstretched width.
    double LineStart(int l) const;
    // Left of column g in vertical layout.
    double ColumnStart(int g) const;
    // Rows of the vertical layout: the most characters in any line.
    int RowCount() const;
    // The l-th character (from 1) of line g (from 0), or a single space past the line's end.
    QString Cell(int g, int l) const;

    // One line (horizontal layout) or one cell (vertical layout) at its position, in drawing
    // order: lines from the top; cells row by row from the top, each row from column 0.
    struct Piece {
        QString text;
        double x = 0;
        double y = 0;
    };
    std::vector<Piece> Pieces() const;

    // The burst background of effect 9 (Burst.cpp): the shape of _type (0 sharp, 1 rounded,
    // 2 rounded rectangle over LayerW × LayerH) around ellipseRect, with spikes md apart and
    // Minlen .. Maxlen − 1 long, filled with centercolor and lined inside in edgecolor. New random
    // spikes on every call.
    void Bomb(QImage& bitmap, const QRectF& ellipseRect, int md, int Maxlen, int Minlen, int _type,
              TColor32 centercolor, TColor32 edgecolor);

    // Replaces every occurrence of each placeholder in text by its column's entry at index; a
    // placeholder whose column has no entry there stays as typed.
    static QString SubstitutePlaceholders(const QString& text, const TPhotoColumn& name,
                                          const TPhotoColumn& date, const TPhotoColumn& reso,
                                          const TPhotoColumn& size, int index);

    // Fields beside the stored values of the structs above.
    const std::int32_t* PicFileID = nullptr;
    TPhotoColumn list_name;
    TPhotoColumn list_size;
    TPhotoColumn list_reso;
    TPhotoColumn list_date;
    TextRenderer text;
    // The font holds the style; these are its flags under the names a text layer's fields have,
    // so the style is kept once and the font always draws what the flags say.
    bool& isBold = ttfc.Bold;
    bool& isUnderLine = ttfc.UnderLine;
    bool& isOut = ttfc.StrikeOut;
    bool& isItalic = ttfc.Italic;

private:
    void RefuseTooLarge();

    // Widths of texts as last measured (unstretched), for the line starts.
    std::vector<std::int32_t> m_lineWidths;
    QString m_refusal;
};

} // namespace pellucor
