#pragma once

// The rename rule: every output photo gets a new file name made of an optional piece of its old
// name, an optional fixed text and a running counter (decimal or alphabetic, with padding), followed
// by the old extension, with an optional change of letter case. The names are kept in two-column
// tables (old name, new name) with a header row; row n + 1 belongs to the n-th photo.
//
// Every name built here is a single path component: separators, NUL and other control characters
// are dropped, so a name can never lead outside the output folder.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pellucor {

enum class NumberingKind : std::int32_t { SerialNumber = 0, SerialLetter = 1 };

enum class CaseChange : std::int32_t {
    NoChange = 0,
    UpperName = 1,
    LowerName = 2,
    UpperExtension = 3,
    LowerExtension = 4,
    AllUpper = 5,
    AllLower = 6,
};

// The texts of the dialog, in list order.
QStringList numberingKindEntries(); // "Serial Number", "Serial Letter"
QStringList caseChangeEntries();    // "No Change" … "All to Lower-case"
QString renameHelpFirstLine();
QString renameHelpSecondLine();
inline constexpr int kMaxPaddingPlaces = 15;
inline constexpr int kIncrementMinimum = -30000; // range of the increment's arrows
inline constexpr int kIncrementMaximum = 30000;

// The rename record of a template: texts are kept as typed.
struct RenameSettings {
    bool active = false;
    std::int32_t paddingPlaces = 0; // 0…15
    std::int32_t numberingKind = static_cast<std::int32_t>(NumberingKind::SerialNumber);
    QString initialValue = QStringLiteral("0");
    QString increment = QStringLiteral("1");
    bool startWithOriginal = false;
    bool startWithCustomized = false;
    QString customizedName = QStringLiteral("Output");
    std::int32_t caseChange = static_cast<std::int32_t>(CaseChange::NoChange);

    bool operator==(const RenameSettings&) const = default;
};

// Alphabetic counter values: base 26 with digits A (0) … Z (25), most significant first, no
// leading A: 0 → "A", 26 → "BA", 676 → "BAA". Negative values are written as 0.
QString alphabeticCounter(std::int64_t value);
// The reverse, where leading A's count as zeros ("AAB" → 1); nothing for an empty text, a
// character other than A…Z, or a value beyond 64 bits.
std::optional<std::int64_t> alphabeticValue(const QString& text);
// A decimal number, optionally signed; nothing when the text is not one or does not fit 64 bits.
std::optional<std::int64_t> decimalValue(const QString& text);

// The last dot of a file name and what follows it; empty when the name has no dot.
QString fileExtension(const QString& fileName);

// What building the names gives: the sample field's text (padding followed by the initial value)
// and one new name per old name.
struct RenameBuild {
    QString sample;
    QStringList newNames;
};

// Builds the new names of the photos whose file names are `oldNames`, in order.
// The increment is at least 1: a text that is not a number, or a value of 0 or less, counts as 1.
RenameBuild BuildName(const RenameSettings& settings, const QStringList& oldNames);

// A two-column grid with the header row "  Old Name", "  New Name" and one row per photo.
// The columns may differ in length (a column keeps what was last put into it); a missing cell is empty.
class RenameTable {
public:
    static QString oldNameHeader(); // "  Old Name"
    static QString newNameHeader(); // "  New Name"

    // Rows including the header.
    int rowCount() const;
    // Column 0 is the old name, column 1 the new name; row 0 is the header.
    QString cell(int column, int row) const;

    const QStringList& oldNames() const { return m_old; }
    const QStringList& newNames() const { return m_new; }
    void setOldNames(const QStringList& names) { m_old = names; }
    void setNewNames(const QStringList& names) { m_new = names; }

private:
    QStringList m_old;
    QStringList m_new;
};

// The rule of the current design: its settings, the dialog's preview grid and the rename panel's grid.
struct RenameRule {
    RenameSettings settings;
    RenameTable preview;
    RenameTable panel;
    QString sample; // the dialog's read-only sample field

    // Fills the preview's new-name column (and the sample) from the settings and its old names.
    void buildPreview();
    // Confirm: rename active on, the preview's new-name column copied into the panel.
    void apply();
    // Rename active off, every panel row's new name set to its old name.
    void reset();
    // The panel shown for the photos of the list: old names, new names equal to them while the
    // rule is off, built and applied while it is on. The preview gets the same old names.
    void showPanel(const QStringList& photoNames);
    // A template or undo step that carries a rename record: the record becomes the settings, the
    // rule is on, and the names are built and applied for the photos of the list.
    void load(const RenameSettings& record, const QStringList& photoNames);

    // The batch renames when the rule is on and the first photo's new name differs from its old one.
    bool appliesToBatch() const;
    // The output name of the n-th photo (from 0) while the rule applies: its row's new name, or its
    // own name when the panel has no such row or the row is empty (a photo added after the panel
    // was last shown).
    QString newNameFor(int photo, const QString& ownName) const;
};

} // namespace pellucor
