/*
 * Saves a design to a private template file on construction and replays it into other editors on
 * request.
 */
#include "batch/DesignSnapshot.h"

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLoad.h"
#include "platform/Error.h"

#include <QDir>

namespace pellucor {

DesignSnapshot::DesignSnapshot(const EditorEngine& editor, const QString& scratchFolder)
    : m_dir((QDir().mkpath(scratchFolder), scratchFolder + QStringLiteral("/batch-XXXXXX"))),
      m_rotation(editor.rotation), m_crop(editor.crop) {
    if (!m_dir.isValid())
        throw Error(QStringLiteral("%1: no scratch folder for the batch: %2")
                        .arg(scratchFolder, m_dir.errorString()));
    m_path = m_dir.filePath(QStringLiteral("design.tem"));
    saveTemplate(editor.design(), m_path);
}

bool DesignSnapshot::loadInto(EditorEngine& editor) const {
    // After a failed load the editor's rotation and crop are left as they were.
    if (!loadTemplate(editor, m_path)) return false;
    editor.rotation = m_rotation;
    editor.crop = m_crop;
    return true;
}

} // namespace pellucor
