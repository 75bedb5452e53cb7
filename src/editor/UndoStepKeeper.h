#pragma once

namespace pellucor {

// Who keeps the undo steps of an editor (the editing controller's Undo); the editor tells it
// through EditorEngine::undoSave and undoForget.
class UndoStepKeeper {
public:
    virtual ~UndoStepKeeper() = default;
    // Take an undo snapshot of the editor as it is now.
    virtual void saveStep() {}
    // Forget every snapshot (a template replaces the design).
    virtual void forgetSteps() {}
};

} // namespace pellucor
