#pragma once

// Loading a template into the editor: the question before a non-empty design is replaced, the
// messages of a file that is no template, and the re-render on the shown photo.

#include <QString>

namespace pellucor {

class EditorEngine;

// Replaces the editor's design with the template at path. The whole file is read before anything
// of the current design is touched: on any failure (cancelled, not a template, later version,
// damaged, over budget) the design stays exactly as it was, and every failure but a later version
// is told to the editor's prompts with its reason. pictureBudget (bytes, 0: none) bounds what the
// template's pictures may need: each is measured from its header before it is inflated. Answers
// whether the template was loaded.
bool loadTemplate(EditorEngine& editor, const QString& path, qint64 pictureBudget = 0);

} // namespace pellucor
