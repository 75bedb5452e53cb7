#pragma once

// Loading a template into the editor: the question before a non-empty design is replaced, the
// messages of a file that is no template, and the re-render on the shown photo.

#include <QString>

namespace pellucor {

class EditorEngine;

// Replaces the editor's design with the template at path. The whole file is read before anything
// of the current design is touched: on any failure (cancelled, not a template, later version,
// damaged) the design stays exactly as it was. Answers whether the template was loaded.
bool loadTemplate(EditorEngine& editor, const QString& path);

} // namespace pellucor
