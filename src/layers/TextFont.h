#pragma once

// The font of a text layer (its `ttfc`): face name, point size and style. It resolves the face to
// glyph outlines through QRawFont and keeps what it resolved until the face, size or style
// changes, which is the only thing a text layer caches between draws.

#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>

namespace pellucor {

// The largest em a text is drawn at, in pixels. Past what FreeType can scale, Qt hands back
// glyph outlines traced from a bitmap of the glyph's size, which a damaged template can make
// gigabytes large; at 8192 px such a bitmap stays within 64 MB, and no layer raster could hold
// a larger glyph anyway.
inline constexpr double kMaxEmPixels = 8192;
// The point size of that em (an em is Size × 4 / 3 pixels).
inline constexpr std::int32_t kMaxTextPointSize = 6144;

class TextFont {
public:
    // Whether face is a scalable outline font here: installed under that name, or a stand-in the
    // font configuration names for it (Arial -> Liberation Sans). A name that only reaches the
    // general fallback face counts as absent.
    static bool IsOutlineFace(const QString& face);

    // The face of a new font: "宋体" where it exists, else "Arial".
    static QString DefaultFace();

    TextFont();

    const QString& Name() const { return m_name; }
    // Takes face when it is an outline face; otherwise keeps the previous face and answers false.
    bool SetName(const QString& face);

    // Point size; an em is Size × 4 / 3 pixels (96 pixels per inch).
    std::int32_t Size = 72;
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool StrikeOut = false;

    double EmPixels() const { return Size * 4.0 / 3.0; }
    static double EmPixels(std::int32_t size) { return size * 4.0 / 3.0; }
    // Whether a font of this point size may reach the font engine; a size of no pixels draws
    // nothing and is harmless.
    static bool Drawable(std::int32_t size) { return EmPixels(size) <= kMaxEmPixels; }
    // "the text is too large to draw: 13333 px", the reason a size beyond the bound is refused.
    static QString TooLargeReason(std::int32_t size);

    // One code point as the renderer draws it: the font that holds its glyph (the face itself,
    // or a fallback face when the face lacks it), the glyph and its unstretched advance.
    struct Glyph {
        const QRawFont* font = nullptr;
        quint32 index = 0;
        double advance = 0;
    };
    Glyph GlyphFor(char32_t codePoint) const;

    // Underline offset below the baseline, strike-out offset above it, and the line thickness,
    // all in pixels of the face at EmPixels().
    double UnderlinePosition() const;
    double StrikeOutPosition() const;
    double LineThickness() const;

private:
    void Resolve() const;
    QString Key() const;

    QString m_name;
    mutable QString m_key;
    mutable QRawFont m_raw;
    mutable std::map<char32_t, QRawFont> m_fallback;
};

} // namespace pellucor
