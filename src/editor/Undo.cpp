/*
 * Turns the editor's state into a byte stream and back, and alternates between two such streams to
 * undo and redo. The stream has no index of its parts, so the writer and the reader must keep the
 * same order: design flags, rotation, crop, layers and the other design records. Saves are
 * expected in pairs around a change, which leaves the slot index on the older state. A restore
 * clears the layers and frame, rebuilds them from the stream, shows the photo again and only then
 * tells observers that their layers are gone.
 */
#include "editor/Undo.h"

#include "editor/EditorEngine.h"
#include "editor/RecordFields.h"
#include "editor/TemplateRecords.h"
#include "layers/TFrameLayer.h"
#include "layers/TTextLayer.h"
#include "platform/Error.h"
#include "shell/Prompts.h"

#include <cmath>
#include <exception>

namespace pellucor {
namespace {

// The head of a snapshot as read: the rule flags go straight into the design.
struct SnapshotFlags {
    SnapshotFlags(bool& resize, bool& rename) : resizeActive(resize), renameActive(rename) {}
    bool& resizeActive;
    bool& renameActive;
    bool frame = false;
    std::int32_t effectId = -1;
    std::int32_t resizeUnit = 0;
    QString resizeWidth;
    QString resizeHeight;
};

// The crop tool's typed sizes travel as numbers; a field that holds none travels as 1.
std::int32_t typedNumber(const QString& text) {
    // " 300 " gives 300, while "12.5" and an empty field both give 1.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 1;
}

// A number the rendering turns into pixel sizes: only a finite one is a value at all.
double finite(double v) {
    // The throw comes before the caller's assignment, so the setting keeps its old value and
    // restore() stops reading there.
    if (!std::isfinite(v))
        throw Error(QStringLiteral("undo snapshot: a rotation or crop value is not a number"));
    return v;
}

void beep(EditorEngine& editor) {
    if (Prompts* prompts = editor.prompts()) prompts->beep();
}

} // namespace

Undo::Undo(EditorEngine& editor) : m_editor(editor), m_keeping(editor.addUndoKeeper(*this)) {}

Undo::~Undo() = default;

void Undo::UndoSave() {
    // A save made during a restore would overwrite a slot and flip the index while undo() is still
    // working with them.
    if (m_restoring) return;
    m_slots[std::size_t(m_index)] = MemorySave();
    // Flips 0 and 1. From index 0 the before state goes to slot 0, the after state to slot 1, and
    // the index is back at 0, the before state.
    m_index ^= 1;
    setUndoEnabled(true);
    setResetEnabled(true);
}

void Undo::setUndoEnabled(bool on) {
    // The second save of a pair finds the button already enabled and sends no second notification.
    if (m_undoEnabled == on) return;
    m_undoEnabled = on;
    m_editor.notify(EditorChange::UndoAvailability);
}

void Undo::setResetEnabled(bool on) {
    if (m_resetEnabled == on) return;
    m_resetEnabled = on;
    m_editor.notify(EditorChange::UndoAvailability);
}

QByteArray Undo::MemorySave() {
    const Design& d = m_editor.design();
    TemplateWriter out;
    try {
        DesignFlags flags = designFlags(d);
        FieldWriter writer(out);
        visitDesignFlags(flags, writer);
        const RotationSettings& r = m_editor.rotation;
        out.float64(r.angle);
        out.flag(r.flipHorizontal);
        out.flag(r.flipVertical);
        const CropSettings& c = m_editor.crop;
        for (double v : {c.left, c.right, c.top, c.bottom})
            out.float64(v);
        out.flag(c.fixCroppingSize);
        out.int32(typedNumber(c.fixedWidth));
        out.int32(typedNumber(c.fixedHeight));
        writeDesignRecords(out, d);
    } catch (const std::exception&) {
        // What was written restores as far as it goes.
        beep(m_editor);
    }
    return out.take();
}

void Undo::MemoryLoad(const QByteArray& stream) {
    if (stream.isEmpty()) return;
    restore(stream);
}

void Undo::restore(const QByteArray& stream) {
    Design& d = m_editor.design();
    PhotoView& view = m_editor.view();
    m_restoring = true;
    view.BeginUpdate();
    // Cleared before anything is read, so a damaged stream leaves only the layers read so far, not
    // a mix with the old ones.
    d.layers.clear();
    d.frame.reset();
    // Kept because d.effectId is overwritten below, and the button and resize steps need to know
    // whether the effect changed.
    const std::int32_t effectBefore = d.effectId;

    TemplateReader in(stream);
    try {
        // The rule flags take effect as they are read, so a snapshot cut short keeps those it had.
        SnapshotFlags flags(d.resize.active, d.rename.settings.active);
        FieldReader reader(in);
        visitDesignFlags(flags, reader);
        const bool framePresent = flags.frame;
        const std::int32_t effect = flags.effectId;

        RotationSettings& r = m_editor.rotation;
        r.angle = finite(in.float64());
        r.flipHorizontal = in.flag();
        r.flipVertical = in.flag();
        CropSettings& c = m_editor.crop;
        for (double* v : {&c.left, &c.right, &c.top, &c.bottom})
            *v = finite(in.float64());
        c.fixCroppingSize = in.flag();
        c.fixedWidth = QString::number(in.int32());
        c.fixedHeight = QString::number(in.int32());

        const std::int32_t count = in.count(kMinLayerRecord);
        const LayerBinding binding = m_editor.layerBinding();
        for (std::int32_t i = 0; i < count; ++i) {
            std::unique_ptr<TLayer> layer = readLayerRecord(in, binding);
            // Sent once for each text layer in stream order, so with several of them the last
            // one's text is what observers are left with.
            if (auto* text = dynamic_cast<TTextLayer*>(layer.get()))
                m_observers.notify([text](UndoObserver& o) { o.textWindowText(text->texts_bak); });
            d.layers.push_back(std::move(layer));
        }

        d.effectId = effect;
        if (effect != -1) {
            // Read even when the effect has no strength entry, since skipping it would shift every
            // later record.
            const std::int32_t strength = in.int32();
            if (effect >= 0 && effect < kEffectStrengthCount)
                d.effectStrengths[std::size_t(effect)] = strength;
        }
        if (effect != effectBefore)
            m_observers.notify([effect](UndoObserver& o) { o.effectButtons(effect); });

        if (framePresent) {
            d.frame = readFrameRecord(in, &view);
            view.SendToBack(d.frame->Layer.get()); // under every watermark
        }

        // The flag read at the head of the stream decides whether a resize record follows; reading
        // one that is absent would consume the rename data.
        if (d.resize.active) {
            readResizeRecord(in, d.resize);
        } else if (effect != effectBefore ||
                   m_editor.shownPhoto().size() != m_editor.unresizedPhoto().size()) {
            // The rule's reset: the unresized size in pixels; the re-render below shows it.
            const QSize size = m_editor.unresizedPhoto().size();
            d.resize.unit = ResizeUnit::Pixels;
            d.resize.newWidth = QString::number(size.width());
            d.resize.newHeight = QString::number(size.height());
        }

        RenameRule& rename = d.rename;
        if (rename.settings.active) {
            rename.load(readRenameRecord(in), m_editor.photoNames());
        } else {
            // Resets only when the preview holds a new name that differs from the cell beside it;
            // an empty or equal cell leaves the rule alone.
            const QString firstNew = rename.preview.cell(1, 1);
            if (!firstNew.isEmpty() && firstNew != rename.preview.cell(0, 1)) rename.reset();
        }
    } catch (const std::exception&) {
        // The exception ends here so that the steps below still run; otherwise the view would stay
        // in its update and later saves would be ignored.
        beep(m_editor);
    }

    // Runs while m_restoring is still set, so changes framed by the re-render leave both slots as
    // they were.
    m_editor.showpic();
    view.EndUpdate();
    m_restoring = false;
    m_observers.notify([](UndoObserver& o) { o.closePropertiesWindows(); });
    m_observers.notify([](UndoObserver& o) { o.restored(); });
}

void Undo::undo() {
    if (m_slots[0].isEmpty() && m_slots[1].isEmpty()) return;
    // Loads before flipping: with before in slot 0, after in slot 1 and index 0, the first call
    // restores before, the second after, and so on.
    MemoryLoad(m_slots[std::size_t(m_index)]);
    m_index ^= 1;
}

void Undo::forget() {
    // The index can stay where it is, because a following pair of saves works from either slot.
    // The reset button keeps its state.
    m_slots[0] = QByteArray();
    m_slots[1] = QByteArray();
    setUndoEnabled(false);
}

} // namespace pellucor
