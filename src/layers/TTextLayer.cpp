/*
 * Turns typed lines into a measured raster and paints them with one of the text effects. SetSize()
 * always starts from texts_bak, puts the photo's values in, splits and measures the lines and
 * sizes the raster; Draw() calls it, runs the effect, then puts the typed lines back into texts.
 * Between those two steps texts, m_lineWidths and LayerW belong together, and Pieces() and the
 * position methods rely on that. AutoCalcSize() and ReSize() carry the sizes from one photo to
 * another as fractions.
 */
#include "layers/TTextLayer.h"

#include "layers/BlendModes.h"
#include "layers/PhotoView.h"
#include "layers/TextEffects.h"
#include "shell/PhotoList.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pellucor {
namespace {

// Replaces the top byte of rgb. The clamp matters for callers that subtract: Alpha - 60 is 195
// (0xC3) at full opacity, but would be negative below 60 and then gives 0.
TColor32 withAlpha(TColor32 rgb, int alpha) {
    return static_cast<TColor32>(std::clamp(alpha, 0, 255)) << 24 | (rgb & 0x00FFFFFFu);
}

// Values from a damaged template (a huge font size, stretch or spacing) must not overflow the
// layout: it is computed in doubles and rounded into 32 bits with saturation, where the raster cap
// then refuses the size.
std::int32_t roundSaturated(double value) {
    // NaN passes through std::clamp unchanged, and casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), -2147483648.0, 2147483647.0));
}

// Counts a surrogate pair as one character, so that an emoji takes one cell of the vertical
// layout, not two broken halves.
QList<uint> codePoints(const QString& s) {
    return QStringView(s).toUcs4();
}

QString codePointText(uint codePoint) {
    const char32_t c = codePoint;
    return QString::fromUcs4(&c, 1);
}

// The reader captures the bare pointer, so the list must outlive it. A null list or an index out
// of range gives no value, which leaves the placeholder as typed.
TPhotoColumn photoListColumn(const PhotoList* list, QString Photo::*field) {
    return [list, field](int index) -> std::optional<QString> {
        if (!list || index < 0 || index >= list->count()) return std::nullopt;
        return list->at(index).*field;
    };
}

} // namespace

TTextLayer::TTextLayer(const QStringList& _Text, PhotoView* _Layer, TRototaBack _fun, TFontSizeBack _fun1,
                       TPhotoColumn _list_name, TPhotoColumn _list_size, TPhotoColumn _list_reso,
                       TPhotoColumn _list_date, const std::int32_t* _index)
    : TLayer(_Layer) {
    ID = 0;
    fun = std::move(_fun);
    fun1 = std::move(_fun1);
    list_name = std::move(_list_name);
    list_size = std::move(_list_size);
    list_reso = std::move(_list_reso);
    list_date = std::move(_list_date);
    PicFileID = _index;
    texts = _Text;
    texts_bak = _Text;

    Color = withAlpha(0xFFFFFF, Alpha);
    Color_line = withAlpha(0x000000, Alpha);
    scolor = withAlpha(0x000000, Alpha - 60);

    // One generator, seeded from the clock, gives the four colours here and then the position in
    // PlaceAtRandom(). bounded(255u) yields 0 to 254, so no channel reaches 255.
    const auto clock = std::chrono::system_clock::now().time_since_epoch();
    QRandomGenerator random(
        static_cast<quint32>(std::chrono::duration_cast<std::chrono::nanoseconds>(clock).count()));
    for (TColor32& colour : Colors) {
        const quint32 r = random.bounded(255u), g = random.bounded(255u), b = random.bounded(255u);
        colour = 0xFF000000u | r << 16 | g << 8 | b;
    }

    // The view layer must exist before SetSize(), which gives it its raster; the centre below is
    // then taken from that raster.
    CreateViewLayer();
    // ttfc starts on its default face ("宋体", else "Arial") at size 72.
    SetSize();
    Width = LayerW;
    Height = LayerH;

    Layer->Scaled = true;
    Layer->Combine = combineNormal;
    Layer->BitmapCenter = {Layer->Bitmap.width() / 2.0f, Layer->Bitmap.height() / 2.0f};
    PlaceAtRandom(random);
}

TTextLayer::~TTextLayer() = default;

void TTextLayer::ReadPhotoList(const PhotoList* list) {
    list_name = photoListColumn(list, &Photo::name);
    list_size = photoListColumn(list, &Photo::fileSize);
    list_reso = photoListColumn(list, &Photo::size);
    list_date = photoListColumn(list, &Photo::date);
}

QString TTextLayer::SubstitutePlaceholders(const QString& text, const TPhotoColumn& name,
                                           const TPhotoColumn& date, const TPhotoColumn& reso,
                                           const TPhotoColumn& size, int index) {
    // The replacements run one after another on the same string, so a photo name that itself
    // contains the date placeholder has it replaced in the next round. A column without a function
    // is skipped, since calling an empty std::function throws.
    QString result = text;
    const std::pair<const char*, const TPhotoColumn*> table[] = {
        {kPlaceholderName, &name},
        {kPlaceholderDate, &date},
        {kPlaceholderResolution, &reso},
        {kPlaceholderSize, &size},
    };
    for (const auto& [placeholder, column] : table) {
        const QString key = QString::fromLatin1(placeholder);
        if (!result.contains(key, Qt::CaseSensitive) || !*column) continue;
        // An index outside the list (no photo shown yet) leaves the placeholder as typed.
        if (const std::optional<QString> value = (*column)(index))
            result.replace(key, *value, Qt::CaseSensitive);
    }
    return result;
}

// Measures and clears the raster but paints no text; the ink comes back with the next Draw().
void TTextLayer::SetTextFontSize(int size) {
    ttfc.Size = size;
    SetSize();
}

void TTextLayer::SetSize() {
    texts = texts_bak;
    if (texts_bak.isEmpty()) {
        // Nothing to measure: the raster keeps its size and what it shows.
        TextCount = 0;
        m_lineWidths.clear();
        return;
    }
    if (!TextFont::Drawable(ttfc.Size)) {
        RefuseTooLarge();
        return;
    }
    m_refusal.clear();
    const int index = PicFileID ? *PicFileID : -1;
    // Values go in before the split, so a line break inside a value also starts a new line. The
    // pattern tries \r\n first, otherwise such a pair would count as two breaks. Splitting an
    // empty string still gives one empty line, so n is at least 1 and MaxLine is a valid index
    // below.
    const QString joined = SubstitutePlaceholders(texts_bak.join(QLatin1Char('\n')), list_name, list_date,
                                                  list_reso, list_size, index);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    texts = joined.split(lineBreak);

    text.SetSpacing(Spaceing);

    const int n = static_cast<int>(texts.size());
    m_lineWidths.assign(static_cast<size_t>(n), 0);
    // Starting at -1 lets a first line of width 0 be taken; among equally wide lines the first one
    // stays.
    int widest = -1;
    LineHeight = 0;
    MaxLine = 0;
    for (int i = 0; i < n; ++i) {
        const TRect ink = text.Measure(texts[i], ttfc);
        m_lineWidths[static_cast<size_t>(i)] = ink.width();
        if (ink.width() > widest) {
            widest = ink.width();
            MaxLine = i;
        }
        LineHeight = std::max(LineHeight, ink.height());
        if (i == 0) rect1 = ink;
    }
    TextCount = n;

    // A fifth of the font size is added to the width: size 72 gives 14.
    const double size = ttfc.Size;
    const double slack = roundSaturated(size * 0.2);
    const double lines = n, lineHeight = LineHeight, lineSpace = LineSpace, spaceL = SpaceL, spaceT = SpaceT;
    // Only the text is stretched, not the margins. With T = 300, slack 14, SpaceL 10 and ScaleX 2,
    // Width is 334 and LayerW is 314 · 2 + 20 = 648.
    if (!isSP) {
        const double T = m_lineWidths[static_cast<size_t>(MaxLine)];
        Width = roundSaturated(T + 2 * spaceL + slack);
        LayerW = roundSaturated(std::nearbyint((T + slack) * ScaleX) + 2 * spaceL);
        Height = roundSaturated(lines * lineHeight + (lines - 1) * lineSpace + 2 * spaceT + rect1.bottom);
        LayerH = roundSaturated(
            std::nearbyint((lines * lineHeight + rect1.bottom + (lines - 1) * lineSpace) * ScaleY) +
            2 * spaceT);
    } else {
        // A column is 1.25 times as wide as the first character of the widest line: CharWidth 40
        // gives a cell of 50, and three lines take 150 plus two spacings.
        const QList<uint> widestLine = codePoints(texts[MaxLine]);
        CharWidth = widestLine.isEmpty() ? 0 : text.Measure(codePointText(widestLine.first()), ttfc).width();
        const double cell = roundSaturated(CharWidth + CharWidth * 0.25);
        const double c = lines * cell + (lines - 1) * Spaceing;
        Width = roundSaturated(c + 2 * spaceL);
        LayerW = roundSaturated(std::nearbyint(c * ScaleX) + 2 * spaceL);
        const double r = RowCount();
        const double a = r * lineHeight + (r - 1) * lineSpace;
        Height = roundSaturated(a + 2 * spaceT);
        LayerH = roundSaturated(std::nearbyint(a * ScaleY) + 2 * spaceT);
    }

    if (Layer) {
        // The product is formed in 64 bits because both sides may be saturated. 13000 × 13000
        // still passes.
        if (static_cast<std::int64_t>(LayerW) * LayerH < kMaxTextRasterPixels) {
            QImage& raster = Layer->Bitmap;
            if (raster.width() == LayerW && raster.height() == LayerH && !raster.isNull())
                raster.fill(0); // same size: the fresh-raster state without a new allocation
            else
                Layer->SetBitmapSize(LayerW, LayerH);
        } else {
            // The old raster stays, so its size is taken back; LayerW and LayerH would otherwise
            // describe a raster that does not exist.
            LayerW = Layer->Bitmap.width();
            LayerH = Layer->Bitmap.height();
        }
    }
    ReBuildPoint();
}

// Drops the raster as well as the measurements, so the picture of the previous size does not stay
// on view. Draw() stops on a non-empty m_refusal, which SetSize() clears once the size is drawable
// again.
void TTextLayer::RefuseTooLarge() {
    m_refusal = TextFont::TooLargeReason(ttfc.Size);
    texts = texts_bak;
    TextCount = 0;
    LineHeight = 0;
    MaxLine = 0;
    rect1 = {};
    m_lineWidths.clear();
    if (Layer) {
        Layer->Bitmap = QImage();
        LayerW = LayerH = 0;
        if (PhotoView* view = Layer->view()) view->noteLayerRefusal(m_refusal);
    }
    ReBuildPoint();
}

double TTextLayer::Baseline(int l) const {
    // In double from the start: a line space from a damaged fraction ends at the int range, and
    // a multiple of it would not fit an int.
    return double(LineHeight) * l * ScaleY + SpaceT + (l - 1.0) * LineSpace * ScaleY;
}

double TTextLayer::LineStart(int l) const {
    const size_t i = static_cast<size_t>(l - 1);
    const int width = i < m_lineWidths.size() ? m_lineWidths[i] : 0;
    int x = SpaceL;
    if (isCenter) x = (LayerW - width) / 2;
    if (isRight) // checked after centre, so right alignment wins
        x = LayerW - width - SpaceL;
    return x;
}

// Uses the same step as the vertical LayerW in SetSize(), so the two must change together.
// CharWidth 40, Spaceing 4, ScaleX 2 and SpaceL 10 put column 1 at 118.
double TTextLayer::ColumnStart(int g) const {
    return (CharWidth * ScaleX + ScaleX * CharWidth * 0.25) * g + SpaceL + Spaceing * g * ScaleX;
}

int TTextLayer::RowCount() const {
    int rows = 0;
    for (const QString& line : texts)
        rows = std::max(rows, static_cast<int>(codePoints(line).size()));
    return rows;
}

QString TTextLayer::Cell(int g, int l) const {
    if (g < 0 || g >= texts.size() || l < 1) return QStringLiteral(" ");
    const QList<uint> line = codePoints(texts[g]);
    if (l > line.size()) return QStringLiteral(" ");
    return codePointText(line[l - 1]);
}

// Valid only while texts holds the replaced lines, as it does when Draw() runs the effect. In
// vertical layout "AB" and "C" give A, C, B and a space, since Cell() fills short columns.
std::vector<TTextLayer::Piece> TTextLayer::Pieces() const {
    std::vector<Piece> pieces;
    const int n = static_cast<int>(texts.size());
    if (!isSP) {
        for (int l = 1; l <= n; ++l)
            pieces.push_back({texts[l - 1], LineStart(l), Baseline(l)});
        return pieces;
    }
    const int rows = RowCount();
    for (int l = 1; l <= rows; ++l) {
        for (int g = 0; g < n; ++g)
            pieces.push_back({Cell(g, l), ColumnStart(g), Baseline(l)});
    }
    return pieces;
}

void TTextLayer::Draw() {
    if (texts_bak.isEmpty()) return;
    if (MouseDown) {
        // Rendered on release; a drag stays fluid.
        texts = texts_bak;
        return;
    }
    // A burst background widens the margins while it draws; every other draw starts from 10.
    // Reset before measuring, so that the raster and the tile are made at the final size.
    if (SpaceL != 10) {
        SpaceL = 10;
        SpaceT = 10;
    }
    SetSize();
    if (!Layer || !m_refusal.isEmpty()) return;
    if (!Layer->Bitmap.isNull()) Layer->Bitmap.fill(kTextBackground);

    // A tiled layer is drawn once into a separate image of the measured size, because
    // BuildTileCanvas() turns the layer's own raster into the large canvas and needs the tile as
    // its source.
    QImage tile;
    if (isTile) {
        tile = QImage(Layer->Bitmap.size(), QImage::Format_ARGB32);
        tile.fill(0);
    }
    QImage& target = isTile ? tile : Layer->Bitmap;

    // The stretch is on only while the effect draws: SetSize() multiplies its measured sizes by
    // ScaleX and ScaleY itself.
    text.SetStretch(ScaleX, ScaleY);
    text.SetTranslation(0, 0);
    TextEffect(Effect_ID)(*this, target);
    texts = texts_bak;
    text.ClearTransformations();

    // A canvas over the pixel limit switches isTile off and ends the drawing here.
    if (isTile && !BuildTileCanvas(tile, PhotoSize())) return;
    if (is_Select && !isTile) DrawSelectBox();
    InstallBlendMode(*this);
}

// Font size 72 on a photo 3600 wide is stored as 0.02 and becomes 36 on one 1800 wide. The empty
// photo is turned away before the divisions.
void TTextLayer::AutoCalcSize() {
    TLayer::AutoCalcSize();
    const QSize photo = PhotoSize();
    if (photo.isEmpty()) return;
    const float W = static_cast<float>(photo.width());
    const float H = static_cast<float>(photo.height());
    auto_size = static_cast<float>(ttfc.Size) / W;
    auto_LineSpace = static_cast<float>(LineSpace) / H;
    auto_line_width = static_cast<float>(Line_Width) / W;
    auto_D3D_Depth = static_cast<float>(D3D_Depth) / W;
    auto_Bomb_Size = static_cast<float>(Bomb_Size) / W;
}

// Appends the five text fractions in the order in which SetRelativeValues() reads them back from
// positions 6 to 10; change both together.
std::vector<float> TTextLayer::RelativeValues() const {
    std::vector<float> values = TLayer::RelativeValues();
    values.insert(values.end(), {auto_size, auto_LineSpace, auto_line_width, auto_D3D_Depth, auto_Bomb_Size});
    return values;
}

void TTextLayer::SetRelativeValues(const std::vector<float>& values) {
    TLayer::SetRelativeValues(values);
    // A shorter list sets only the base layer's part and keeps the text fractions as they are.
    if (values.size() < 11) return;
    auto_size = values[6];
    auto_LineSpace = values[7];
    auto_line_width = values[8];
    auto_D3D_Depth = values[9];
    auto_Bomb_Size = values[10];
}

// The reverse of AutoCalcSize() for the photo now shown. The stroke width is kept at 1 or more,
// however small the photo, and the tile gap at 300 or less.
void TTextLayer::ReSize() {
    const QSize photo = PhotoSize();
    if (photo.isEmpty() || !Layer) return;
    const double W = photo.width(), H = photo.height();
    ttfc.Size = roundSaturated(W * auto_size);
    LineSpace = roundSaturated(H * auto_LineSpace);
    Line_Width = std::max(1, roundSaturated(W * auto_line_width));
    SetSize();
    const TFloatPoint position{static_cast<float>(W * auto_x), static_cast<float>(H * auto_y)};
    Tile_Space = std::min(roundSaturated(W * auto_Tile_Space), 300);
    Shadow = roundSaturated(W * auto_shadow);
    D3D_Depth = roundSaturated(W * auto_D3D_Depth);
    Bomb_Size = roundSaturated(W * auto_Bomb_Size);
    // Holds for a single text; when tiling, BuildTileCanvas() moves the layer to the photo's
    // centre during Draw().
    Layer->Position = position;
    is_Select = false;
    Draw();
    ReBuildPoint();
}

} // namespace pellucor
