/*
 * Turns a list of photo file names into numbered new names and keeps the old and new names side by
 * side in two grids. BuildName walks the old names in order with one running counter, so a photo's
 * number depends on its place in the list. RenameRule feeds it the preview's old names, stores the
 * result in the preview, and copies that into the panel, which is what the batch queries read. The
 * preview's old names therefore have to be set before the names are built, and the names built
 * before they are applied.
 */
#include "adjustments/RenameRule.h"

#include "adjustments/FileNameCleaning.h"

#include <algorithm>
#include <limits>

namespace pellucor {

QStringList numberingKindEntries() {
    return {QStringLiteral("Serial Number"), QStringLiteral("Serial Letter")};
}

// Entry n stands for the CaseChange of value n (entry 5 is AllUpper), so list and enum must keep
// the same order.
QStringList caseChangeEntries() {
    return {QStringLiteral("No Change"),
            QStringLiteral("Upper-case Filename"),
            QStringLiteral("Lower-case Filename"),
            QStringLiteral("Upper-case Extension"),
            QStringLiteral("Lower-case Extension"),
            QStringLiteral("All to Upper-case"),
            QStringLiteral("All to Lower-case")};
}

QString renameHelpFirstLine() {
    return QStringLiteral("(E.g. If start with 3, the result will appear ");
}
QString renameHelpSecondLine() {
    return QStringLiteral("001,004,007/aaa,aad,aag)");
}

QString alphabeticCounter(std::int64_t value) {
    // Zero needs its own answer, as the loop below would leave the text empty.
    if (value <= 0) return QStringLiteral("A");
    QString digits;
    // Remainders come out least significant first, hence the prepend: 28 gives C, then 1 gives B,
    // so "BC".
    for (; value > 0; value /= 26)
        digits.prepend(QChar(u'A' + static_cast<char16_t>(value % 26)));
    return digits;
}

std::optional<std::int64_t> alphabeticValue(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'A' || c > u'Z') return std::nullopt;
        // Each letter shifts the value one base-26 place before it is added: "BC" runs 1, then 1 ·
        // 26 + 2 = 28. Both steps are checked, since signed overflow would be undefined.
        if (__builtin_mul_overflow(value, 26, &value) ||
            __builtin_add_overflow(value, c.unicode() - u'A', &value))
            return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> decimalValue(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QString fileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The dot stays with the extension, so "a.tar.gz" gives ".gz" and ".profile" is all extension
    // with an empty stem.
    return dot < 0 ? QString() : fileName.mid(dot);
}

namespace {

QString applyCase(const QString& text, bool upper, bool lower) {
    return upper ? text.toUpper() : (lower ? text.toLower() : text);
}

} // namespace

RenameBuild BuildName(const RenameSettings& settings, const QStringList& oldNames) {
    const bool letters = settings.numberingKind == static_cast<std::int32_t>(NumberingKind::SerialLetter);
    // An increment below 1 would give every photo the same name, or run the counter negative.
    std::int64_t step = decimalValue(settings.increment).value_or(1);
    if (step < 1) step = 1;
    // A start text that doesn't parse for the chosen kind, such as "0" with letters, counts from
    // 0.
    std::int64_t counter =
        (letters ? alphabeticValue(settings.initialValue) : decimalValue(settings.initialValue)).value_or(0);
    const int places = std::clamp<int>(settings.paddingPlaces, 0, kMaxPaddingPlaces);
    const QString padding(places, letters ? u'A' : u'0');
    const qsizetype typedLength = settings.initialValue.size();
    // A stored number outside the enum matches none of the tests below and leaves the case alone.
    const auto change = static_cast<CaseChange>(settings.caseChange);
    const bool upperName = change == CaseChange::UpperName || change == CaseChange::AllUpper;
    const bool lowerName = change == CaseChange::LowerName || change == CaseChange::AllLower;
    const bool upperExtension = change == CaseChange::UpperExtension || change == CaseChange::AllUpper;
    const bool lowerExtension = change == CaseChange::LowerExtension || change == CaseChange::AllLower;
    const QString& customized = settings.customizedName;

    RenameBuild build;
    build.sample = padding + settings.initialValue;
    build.newNames.reserve(oldNames.size());
    for (const QString& oldName : oldNames) {
        const QString digits = letters ? alphabeticCounter(counter) : QString::number(counter);
        // Digits beyond the typed width take the place of padding characters.
        const qsizetype grown = std::clamp<qsizetype>(digits.size() - typedLength, 0, padding.size());
        // With start "9" and two places, 9 gives "009", 10 gives "010" and 100 gives "100"; 1000
        // has used up the padding and simply grows wider.
        const QString counterText = padding.mid(grown) + digits;

        const QString extension = fileExtension(oldName);
        QString name;
        if (settings.startWithOriginal) name += oldName.left(oldName.size() - extension.size());
        if (settings.startWithCustomized) name += customized;
        name += counterText;
        // Stem and extension change case separately, and the customized text changes along with
        // the stem. Cleaning comes last so that it sees the whole name.
        build.newNames.append(cleanFileName(applyCase(name, upperName, lowerName) +
                                            applyCase(extension, upperExtension, lowerExtension)));
        // On overflow the builtin stores a wrapped, negative value; pinning the counter to the
        // maximum replaces it, and later photos repeat that number.
        if (__builtin_add_overflow(counter, step, &counter))
            counter = std::numeric_limits<std::int64_t>::max();
    }
    return build;
}

QString RenameTable::oldNameHeader() {
    return QStringLiteral("  Old Name");
}
QString RenameTable::newNameHeader() {
    return QStringLiteral("  New Name");
}

int RenameTable::rowCount() const {
    return 1 + static_cast<int>(std::max(m_old.size(), m_new.size()));
}

QString RenameTable::cell(int column, int row) const {
    if (row == 0) return column == 0 ? oldNameHeader() : newNameHeader();
    const QStringList& names = column == 0 ? m_old : m_new;
    // Each column is checked against its own length, because rowCount follows the longer one.
    return row > 0 && row <= names.size() ? names[row - 1] : QString();
}

void RenameRule::buildPreview() {
    RenameBuild build = BuildName(settings, preview.oldNames());
    sample = build.sample;
    preview.setNewNames(build.newNames);
}

// Copies what the preview holds without rebuilding it, so changed settings need buildPreview
// first.
void RenameRule::apply() {
    settings.active = true;
    panel.setNewNames(preview.newNames());
}

void RenameRule::reset() {
    settings.active = false;
    panel.setNewNames(panel.oldNames());
}

void RenameRule::showPanel(const QStringList& photoNames) {
    panel.setOldNames(photoNames);
    preview.setOldNames(photoNames);
    // While the rule is off, the preview's new names and the sample stay as last built.
    if (!settings.active) {
        panel.setNewNames(photoNames);
        return;
    }
    buildPreview();
    panel.setNewNames(preview.newNames());
}

void RenameRule::load(const RenameSettings& record, const QStringList& photoNames) {
    settings = record;
    preview.setOldNames(photoNames);
    panel.setOldNames(photoNames);
    buildPreview();
    // Turns the rule on even if the record was saved with it off.
    apply();
}

bool RenameRule::appliesToBatch() const {
    // With no photos both cells are empty, hence equal, and nothing is renamed.
    return settings.active && panel.cell(1, 1) != panel.cell(0, 1);
}

QString RenameRule::newNameFor(int photo, const QString& ownName) const {
    // Row 0 is the header, so `photo` must not be negative: −1 would return the header text as a
    // name.
    const QString name = panel.cell(1, photo + 1);
    return name.isEmpty() ? ownName : name;
}

} // namespace pellucor
