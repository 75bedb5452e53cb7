#pragma once

// The editor's current design, taken once on the editor's thread, for the workers of a batch:
// each loads it into an editor of its own. It travels as a template file (the format that keeps
// everything a design holds) plus the program-wide rotation and crop, which templates leave out.

#include "adjustments/Crop.h"
#include "adjustments/Rotation.h"

#include <QString>
#include <QTemporaryDir>

namespace pellucor {

class EditorEngine;

class DesignSnapshot {
public:
    // The template goes into a new folder under scratchFolder (the data folder's "Temp/"), removed
    // with the snapshot. Throws pellucor::Error when it cannot be written.
    DesignSnapshot(const EditorEngine& editor, const QString& scratchFolder);

    // Any thread, any number of times: replaces editor's design with this one. False when the
    // template cannot be read back.
    bool loadInto(EditorEngine& editor) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    RotationSettings m_rotation;
    CropSettings m_crop;
};

} // namespace pellucor
