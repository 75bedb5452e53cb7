#pragma once

// The font of a text layer (its `ttfc`): face name, point size and style. It resolves the face to
// glyph outlines through QRawFont and keeps what it resolved until the face, size or style
// changes, which is the only thing a text layer caches between draws.

#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>

namespace pellucor {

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
