#pragma once

// The EXIF viewer and editor without its window: the 62 rows of one showing, the state of the
// fourteen editable rows, "Batch Mode", and what Save and Cancel do. The window (TForm_exif)
// draws the rows and forwards the user's choices here.
//
// An editable row is a drop-down with two entries: the value read from the photo and
// "Click to input". It is a fixed list until "Click to input" is chosen, then an editable box.
// It counts as edited when its text matches neither entry; only edited rows are ever written,
// into the photo on Save ("Batch Mode" off) or into every JPEG output of a batch ("Batch Mode"
// on). Edited rows keep their texts from one showing to the next.

#include "adjustments/ExifRows.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace pellucor {

class Prompts;

class ExifView {
public:
    using ClipboardFn = std::function<void(const QString&)>;

    struct EditRow {
        QString value;            // first entry: the photo's value
        QString text;             // what the row shows
        int itemIndex = 0;        // 0 the value, 1 "Click to input", -1 typed text matching neither
        bool editableBox = false; // false: a fixed list showing the selected entry
    };

    enum class SaveResult {
        Saved,        // written into the photo (or nothing was edited); the window closes
        KeptForBatch, // "Batch Mode" is on: nothing written, the edits stay for the batch; closes
        NotSaved,     // refused or failed, the person has been told; the window stays
    };

    // clipboard receives the texts the editor copies for pasting; empty: the system clipboard.
    explicit ExifView(Prompts& prompts, ClipboardFn clipboard = {});

    // Fills the rows for the photo at path (header and metadata only, no pixel decode), remembers
    // the path, and takes the snapshot that Cancel goes back to. Never throws.
    void ReadParameters(const QString& path);

    const QString& path() const { return m_path; }
    QString text(int row) const;
    bool isVisible(int row) const { return m_visible.at(size_t(row)); }
    // Editable rows only.
    const EditRow& editRow(int row) const;
    bool isEdited(int row) const;
    // The edited rows with their texts.
    ExifEdits edits() const;

    // The person picks entry 0 (the value) or 1 ("Click to input") of an editable row.
    void chooseEntry(int row, int index);
    // The person types into an editable row that is an editable box; ignored otherwise.
    void typeText(int row, const QString& text);
    // The hidden scratch field: the value copied for pasting since the last showing.
    const QString& scratch() const { return m_scratch; }

    bool batchMode() const { return m_batchMode; }
    void setBatchMode(bool on) { m_batchMode = on; }

    // The Save button. "Batch Mode" off: writes the edited rows into the remembered photo in
    // place (JPEG files only; another file gets a message and stays untouched). On: only closes.
    SaveResult save();
    // The Cancel and close buttons: the editable rows and "Batch Mode" as they were at showing.
    void cancel();

    // For the batch's JPEG outputs: the edited rows when "Batch Mode" is on, else none.
    ExifEdits batchEdits() const;
    // exifBlock (raw, from the TIFF header on; may be empty) with batchEdits() written in; the
    // block unchanged when there are none. Throws pellucor::Error when the block cannot be read.
    QByteArray applyBatchExifEdits(const QByteArray& exifBlock) const;

private:
    EditRow& editRowRef(int row);

    Prompts& m_prompts;
    ClipboardFn m_clipboard;
    QString m_path;
    std::array<QString, kExifRowCount> m_values;
    std::array<EditRow, kExifRowCount> m_rows; // used for editable rows
    std::array<bool, kExifRowCount> m_visible{};
    QString m_scratch;
    bool m_batchMode = false;
    // What Cancel restores.
    std::array<EditRow, kExifRowCount> m_shownRows;
    bool m_shownBatchMode = false;
};

} // namespace pellucor
