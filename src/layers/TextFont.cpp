#include "layers/TextFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace pellucor {
namespace {

QString resolvedFamily(const QString& face) {
    return QFontInfo(QFont(face)).family();
}

QFont qtFont(const QString& face, bool bold, bool italic) {
    QFont font(face);
    font.setBold(bold);
    font.setItalic(italic);
    font.setPixelSize(100);
    // Outlines at their designed shape: measurements then scale exactly with the size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

} // namespace

bool TextFont::IsOutlineFace(const QString& face) {
    if (face.trimmed().isEmpty()) return false;
    if (QFontDatabase::hasFamily(face)) return QFontDatabase::isScalable(face);
    // Not installed under this name: accept it only when the configuration maps it to a face of
    // its own, not to the faces every unknown name ends up with.
    const QString resolved = resolvedFamily(face);
    if (resolved.isEmpty() || !QFontDatabase::isScalable(resolved)) return false;
    const QString fallbacks[] = {
        resolvedFamily(QStringLiteral("sans-serif")),
        resolvedFamily(QStringLiteral("serif")),
        resolvedFamily(QStringLiteral("monospace")),
        resolvedFamily(QStringLiteral("Pellucor-No-Such-Face-0f3a")),
    };
    for (const QString& fallback : fallbacks) {
        if (resolved.compare(fallback, Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

QString TextFont::DefaultFace() {
    const QString song = QStringLiteral("宋体");
    return IsOutlineFace(song) ? song : QStringLiteral("Arial");
}

TextFont::TextFont() : m_name(DefaultFace()) {}

bool TextFont::SetName(const QString& face) {
    if (!IsOutlineFace(face)) return false;
    m_name = face;
    return true;
}

QString TextFont::TooLargeReason(std::int32_t size) {
    return QStringLiteral("the text is too large to draw: %1 px").arg(qint64(std::llround(EmPixels(size))));
}

QString TextFont::Key() const {
    return m_name + QLatin1Char('\n') + QString::number(Size) + (Bold ? QLatin1Char('b') : QLatin1Char('-')) +
           (Italic ? QLatin1Char('i') : QLatin1Char('-'));
}

void TextFont::Resolve() const {
    const QString key = Key();
    if (key == m_key) return;
    m_key = key;
    m_fallback.clear();
    m_raw = QRawFont::fromFont(qtFont(m_name, Bold, Italic));
    if (m_raw.isValid() && EmPixels() > 0 && Drawable(Size)) m_raw.setPixelSize(EmPixels());
}

TextFont::Glyph TextFont::GlyphFor(char32_t codePoint) const {
    // The last guard: whoever forgot to refuse a size beyond the bound gets no ink, never a
    // glyph the engine cannot make.
    if (EmPixels() <= 0 || !Drawable(Size)) return {};
    Resolve();
    if (!m_raw.isValid()) return {};
    const QString text = QString::fromUcs4(&codePoint, 1);
    const QRawFont* font = &m_raw;
    if (!m_raw.supportsCharacter(static_cast<uint>(codePoint))) {
        // The face lacks this character (a Latin face and CJK text): take the face the system
        // would fall back to, as any other program here would show it.
        auto it = m_fallback.find(codePoint);
        if (it == m_fallback.end()) {
            QRawFont fallback;
            QTextLayout layout(text, qtFont(m_name, Bold, Italic));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                QRawFont raw = run.rawFont();
                if (raw.isValid() && raw.supportsCharacter(static_cast<uint>(codePoint))) {
                    raw.setPixelSize(EmPixels());
                    fallback = raw;
                    break;
                }
            }
            it = m_fallback.emplace(codePoint, fallback).first;
        }
        if (it->second.isValid()) font = &it->second;
    }
    quint32 index = 0;
    int count = 1;
    if (!font->glyphIndexesForChars(text.constData(), text.size(), &index, &count) || count < 1) return {};
    QPointF advance;
    font->advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics);
    return {font, index, advance.x()};
}

double TextFont::UnderlinePosition() const {
    Resolve();
    return m_raw.isValid() ? m_raw.underlinePosition() : 0.0;
}

double TextFont::StrikeOutPosition() const {
    Resolve();
    return m_raw.isValid() ? m_raw.ascent() / 3.0 : 0.0;
}

double TextFont::LineThickness() const {
    Resolve();
    return m_raw.isValid() ? m_raw.lineThickness() : 0.0;
}

} // namespace pellucor
