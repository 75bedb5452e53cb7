#pragma once

// The template library: the ".tem" files of the data folder's "Template/" folder as the editor's
// template strip shows them, and what the strip's buttons and menus do with them.

#include "editor/TemplateFile.h"

#include <QString>
#include <QStringList>

namespace pellucor {

// The name the information view gives an effect id; empty for an id it does not know.
QString templateEffectName(int effectId);

// The lines of the information view for a template's summary.
QStringList templateInformationLines(const TemplateSummary& summary);
// The same for the file at path; empty when it is no template (or of a later version) or cannot
// be read, in which case the view shows nothing.
QStringList templateInformationLines(const QString& path);

} // namespace pellucor
