#pragma once

#include <QString>

namespace pellucor {

// The one rule that turns any text (a rename pattern, a photo's name, a template's words) into a
// single file name inside the output folder: path separators (/ and \), NUL and other control
// characters become "_"; bidirectional controls are dropped (they can make "gpj.exe" read as
// "exe.jpg"); leading dots become "_", so a name is never hidden, "." or "..".
QString cleanFileName(const QString& text);

} // namespace pellucor
