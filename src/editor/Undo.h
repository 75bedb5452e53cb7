#pragma once

// One step of undo, with redo by undoing again. A snapshot is the design plus the rotation and
// crop of the sample photo, written as a byte stream out of the same layer, frame, resize and
// rename records as a template file. Two slots hold the last two snapshots; every change writes
// one before and one after itself, so undo alternates between the states around the last change.

#include <QByteArray>
#include <QStringList>

#include "editor/UndoStepKeeper.h"
#include "platform/ObserverList.h"

#include <array>

namespace pellucor {

class EditorEngine;

// What a restore tells the parts of the editor it touches; every function has a do-nothing default.
class UndoObserver {
public:
    virtual ~UndoObserver() = default;
    // The text properties window's text, set without its change handling.
    virtual void textWindowText(const QStringList& lines) { (void)lines; }
    // Every effect button released, then the one of effectId pressed (none for -1).
    virtual void effectButtons(int effectId) { (void)effectId; }
    // The text and image properties windows closed and the text style buttons released.
    virtual void closePropertiesWindows() {}
    // After every restore: the layers are new, so no layer is the current one any more.
    virtual void restored() {}
};

class Undo : private UndoStepKeeper {
public:
    // Keeps the editor's undo steps (EditorEngine::undoSave and undoForget) while it lives.
    explicit Undo(EditorEngine& editor);
    ~Undo() override;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    // Told about every restore until the registration goes.
    [[nodiscard]] ObserverRegistration addObserver(UndoObserver& observer) {
        return m_observers.add(observer);
    }

    // Snapshot into the slot of the slot index, advance the index, enable Undo and reset.
    void UndoSave();
    // The editor's state as a fresh snapshot stream. A record that cannot be written beeps and
    // leaves the stream with what was written before it.
    QByteArray MemorySave();
    // Restores the editor from a snapshot; nothing for an empty one. A damaged or partial
    // snapshot beeps and keeps what was read up to the damage; the photo is shown again.
    void MemoryLoad(const QByteArray& stream);
    // The Undo button and Ctrl+Z: restore the slot of the slot index and step the index back.
    // Nothing while both slots are empty.
    void undo();
    // Both slots emptied, Undo disabled.
    void forget();

    bool undoEnabled() const { return m_undoEnabled; }
    void setUndoEnabled(bool on);
    // The reset button follows every snapshot; the design reset disables it.
    bool resetEnabled() const { return m_resetEnabled; }
    void setResetEnabled(bool on);
    int slotIndex() const { return m_index; }
    const QByteArray& slot(int i) const { return m_slots[std::size_t(i & 1)]; }

private:
    void saveStep() override { UndoSave(); }
    void forgetSteps() override { forget(); }
    void restore(const QByteArray& stream);

    EditorEngine& m_editor;
    ObserverList<UndoObserver> m_observers;
    ObserverRegistration m_keeping;
    std::array<QByteArray, 2> m_slots;
    int m_index = 0;
    bool m_undoEnabled = false;
    bool m_resetEnabled = false;
    // A restore re-renders through code that frames its own changes; those take no snapshots.
    bool m_restoring = false;
};

} // namespace pellucor
