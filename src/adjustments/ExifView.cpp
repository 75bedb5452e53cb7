/*
 * Loads a photo's EXIF texts into the rows, tracks what the person picks or types there, and hands
 * the changed rows to the writer. ReadParameters ends with a copy of the rows and of the batch
 * flag, which cancel puts back. Both save and the batch draw on edits, which asks isEdited row by
 * row; the batch flag decides which of the two gets them.
 */
#include "adjustments/ExifView.h"

#include "adjustments/ExifFields.h"
#include "adjustments/ExifWriter.h"
#include "platform/ImageCodec.h"
#include "shell/Prompts.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace pellucor {

namespace {

const QString kOnlyJpeg = QStringLiteral("EXIF data can only be saved into JPEG files.\n"
                                         "This photo is not a JPEG file; nothing was written.");

// The first 4096 bytes and the suffix both go to the format check. A file that cannot be opened
// gives false, so save refuses it before any writing starts.
bool isJpegFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return sniffFormat(file.read(4096), QFileInfo(path).suffix()) == ImageFormat::Jpeg;
}

} // namespace

ExifView::ExifView(Prompts& prompts, ClipboardFn clipboard)
    : m_prompts(prompts), m_clipboard(std::move(clipboard)) {
    if (!m_clipboard) {
        m_clipboard = [](const QString& text) {
            // Without a running QGuiApplication there is no clipboard to ask for, so the text is
            // dropped.
            if (qGuiApp) QGuiApplication::clipboard()->setText(text);
        };
    }
    for (int row = 0; row < kExifRowCount; ++row)
        m_visible[size_t(row)] = row <= kExifAlwaysShownLastRow || row == kExifRowCount - 1;
    m_shownRows = m_rows;
}

void ExifView::ReadParameters(const QString& path) {
    m_scratch.clear();
    m_path = path;
    const ExifRowValues read = readExifRowValues(path);
    m_values = read.text;

    // The suffix is compared in lower case: "A.JPG" shows all rows, while "a.jpeg" without EXIF
    // data shows only rows 0 to 8 and 61.
    const bool showAll = read.hasExif || QFileInfo(path).suffix().toLower() == QLatin1String("jpg");
    for (int row = 0; row < kExifRowCount; ++row)
        m_visible[size_t(row)] = showAll || row <= kExifAlwaysShownLastRow || row == kExifRowCount - 1;

    for (int row = 0; row < kExifRowCount; ++row) {
        if (!isExifRowEditable(row)) continue;
        // Must be asked before r.value changes, because isEdited compares the text with the
        // previous photo's value.
        const bool wasEdited = isEdited(row);
        EditRow& r = editRowRef(row);
        r.value = m_values[size_t(row)];
        if (wasEdited) {
            // The typed text stays for this photo too.
            r.editableBox = true;
            // A carried text can happen to equal the new photo's value; the row then stops
            // counting as edited.
            r.itemIndex = r.text == r.value ? 0 : -1;
        } else {
            r.editableBox = false;
            r.itemIndex = 0;
            r.text = r.value;
        }
    }
    // Taken after the refill, so cancel returns to texts carried over from earlier showings, not
    // to the bare values.
    m_shownRows = m_rows;
    m_shownBatchMode = m_batchMode;
}

QString ExifView::text(int row) const {
    return isExifRowEditable(row) ? m_rows[size_t(row)].text : m_values.at(size_t(row));
}

const ExifView::EditRow& ExifView::editRow(int row) const {
    Q_ASSERT(isExifRowEditable(row));
    return m_rows.at(size_t(row));
}

ExifView::EditRow& ExifView::editRowRef(int row) {
    Q_ASSERT(isExifRowEditable(row));
    return m_rows.at(size_t(row));
}

bool ExifView::isEdited(int row) const {
    if (!isExifRowEditable(row)) return false;
    const EditRow& r = m_rows[size_t(row)];
    // An emptied box over a non-empty value counts as edited, so an empty text reaches the writer.
    return r.text != r.value && r.text != exifClickToInput();
}

ExifEdits ExifView::edits() const {
    ExifEdits result;
    for (int row = 0; row < kExifRowCount; ++row)
        if (isEdited(row)) result.emplace(row, m_rows[size_t(row)].text);
    return result;
}

void ExifView::chooseEntry(int row, int index) {
    if (!isExifRowEditable(row) || (index != 0 && index != 1)) return;
    EditRow& r = editRowRef(row);
    r.itemIndex = index;
    if (index == 1) {
        r.text = exifClickToInput();
        r.editableBox = true;
        // The photo's value goes where the person can paste it, once per showing until released.
        if (m_scratch.isEmpty()) {
            // An empty value leaves the scratch empty, so the next row chosen still copies its own
            // value.
            m_scratch = r.value;
            m_clipboard(r.value);
        }
    } else {
        r.text = r.value;
        r.editableBox = false;
        m_scratch.clear();
    }
}

void ExifView::typeText(int row, const QString& text) {
    if (!isExifRowEditable(row)) return;
    EditRow& r = editRowRef(row);
    if (!r.editableBox) return;
    r.text = text;
    r.itemIndex = text == r.value ? 0 : text == exifClickToInput() ? 1 : -1;
}

ExifView::SaveResult ExifView::save() {
    if (m_batchMode) return SaveResult::KeptForBatch;
    const ExifEdits toWrite = edits();
    // Comes before the JPEG test, so an unedited photo of another format closes without a warning.
    if (toWrite.empty()) return SaveResult::Saved;
    if (!isJpegFile(m_path)) {
        m_prompts.message(kOnlyJpeg, Prompts::Icon::Warning);
        return SaveResult::NotSaved;
    }
    try {
        writeExifEditsInPlace(m_path, toWrite);
    } catch (const Error& e) {
        m_prompts.message(e.message(), Prompts::Icon::Error);
        return SaveResult::NotSaved;
    }
    return SaveResult::Saved;
}

void ExifView::cancel() {
    m_rows = m_shownRows;
    m_batchMode = m_shownBatchMode;
}

ExifEdits ExifView::batchEdits() const {
    return m_batchMode ? edits() : ExifEdits{};
}

QByteArray ExifView::applyBatchExifEdits(const QByteArray& exifBlock) const {
    return applyExifEdits(exifBlock, batchEdits());
}

} // namespace pellucor
