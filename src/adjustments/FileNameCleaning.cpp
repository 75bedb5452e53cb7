/*
 * Builds a file name character by character, dropping or replacing what may not stay, then masks
 * leading dots.
 */
#include "adjustments/FileNameCleaning.h"

namespace pellucor {
namespace {

bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString cleanFileName(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isBidiControl(c.unicode())) continue;
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            out.append(u'_');
        else
            out.append(c);
    }
    // Runs on the result, since dropping a character can expose a dot: U+200E before ".a" gives
    // "_a".
    for (QChar& c : out) {
        if (c != u'.') break;
        c = u'_';
    }
    return out;
}

} // namespace pellucor
