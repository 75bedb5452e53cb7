/*
 * Turns input from the rename panel and dialog into changes of one RenameRule held by reference,
 * so edits land in the rule at once and the rule must outlive the editor. The field setters filter
 * or limit their input, write the setting and then call changed(), which rebuilds the names from
 * what is stored. Undo steps are recorded at reset, at opening and at closing, not for the single
 * edits in between.
 */
#include "adjustments/RenameRuleEditor.h"

#include <algorithm>
#include <limits>

namespace pellucor {

namespace {

bool isCapital(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

RenameRuleEditor::RenameRuleEditor(RenameRule& rule, UndoStep recordUndoStep)
    : m_rule(rule), m_recordUndoStep(std::move(recordUndoStep)) {}

void RenameRuleEditor::reset() {
    // The hook may be an empty std::function, and calling an empty one throws, so it is tested
    // before each call. One step holds the state before the reset, the other the state after it.
    if (m_recordUndoStep) m_recordUndoStep();
    m_rule.reset();
    if (m_recordUndoStep) m_recordUndoStep();
}

void RenameRuleEditor::openDialog(const QStringList& photoNames) {
    if (m_recordUndoStep) m_recordUndoStep();
    // The old names go in before the build, because the preview has to be built for this list of
    // photos.
    m_rule.preview.setOldNames(photoNames);
    m_rule.buildPreview();
    m_open = true;
}

void RenameRuleEditor::confirm() {
    m_rule.apply();
    m_open = false;
    // Recorded after apply(), so the step captures the confirmed rule.
    if (m_recordUndoStep) m_recordUndoStep();
}

// The setters have already written to the rule, so settings changed in the dialog stay there; only
// apply() is left out.
void RenameRuleEditor::cancel() {
    m_open = false;
    if (m_recordUndoStep) m_recordUndoStep();
}

bool RenameRuleEditor::letters() const {
    return m_rule.settings.numberingKind == static_cast<std::int32_t>(NumberingKind::SerialLetter);
}

bool RenameRuleEditor::initialValueAccepts(QChar c) const {
    return letters() ? isCapital(c) : isAsciiDigit(c);
}

void RenameRuleEditor::setInitialValue(const QString& text) {
    QString accepted;
    for (QChar c : text)
        if (initialValueAccepts(c)) accepted.append(c);
    m_rule.settings.initialValue = accepted;
    changed();
}

void RenameRuleEditor::stepInitialValue(int delta) {
    RenameSettings& s = m_rule.settings;
    // Text that cannot be read in the current kind counts as 0, so an up arrow then gives 1. Only
    // the sign of delta matters. The limit tests keep the value from overflowing at the top and
    // hold it at 0 at the bottom.
    const std::int64_t value =
        (letters() ? alphabeticValue(s.initialValue) : decimalValue(s.initialValue)).value_or(0);
    std::int64_t next = value;
    if (delta > 0 && value < std::numeric_limits<std::int64_t>::max())
        ++next;
    else if (delta < 0 && value > 0)
        --next;
    s.initialValue = letters() ? alphabeticCounter(next) : QString::number(next);
    changed();
}

void RenameRuleEditor::setNumberingKind(int kind) {
    RenameSettings& s = m_rule.settings;
    const bool toLetters = kind == static_cast<int>(NumberingKind::SerialLetter);
    s.numberingKind =
        static_cast<std::int32_t>(toLetters ? NumberingKind::SerialLetter : NumberingKind::SerialNumber);
    // An empty value gives a null QChar, which is neither a capital nor a digit, so it is
    // converted whichever kind is chosen.
    const QChar first = s.initialValue.isEmpty() ? QChar() : s.initialValue.front();
    if (toLetters && !isCapital(first))
        s.initialValue = alphabeticCounter(decimalValue(s.initialValue).value_or(0));
    else if (!toLetters && !isAsciiDigit(first))
        s.initialValue = QString::number(alphabeticValue(s.initialValue).value_or(0));
    changed();
}

bool RenameRuleEditor::incrementAccepts(QChar c) {
    return isAsciiDigit(c);
}

void RenameRuleEditor::setIncrement(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (incrementAccepts(c)) digits.append(c);
    // The filter has already dropped a minus sign, so "-5" is judged as "5". The digits themselves
    // are stored, not the parsed number, so leading zeros survive.
    const std::int64_t value = decimalValue(digits).value_or(0);
    m_rule.settings.increment = value >= 1 ? digits : QStringLiteral("1");
    changed();
}

void RenameRuleEditor::stepIncrement(int delta) {
    const std::int64_t value = decimalValue(m_rule.settings.increment).value_or(0);
    const std::int64_t next = std::clamp<std::int64_t>(value + delta, kIncrementMinimum, kIncrementMaximum);
    m_rule.settings.increment = next >= 1 ? QString::number(next) : QStringLiteral("1");
    changed();
}

void RenameRuleEditor::paddingLeft() {
    m_rule.settings.paddingPlaces = std::max(0, m_rule.settings.paddingPlaces - 1);
    changed();
}

void RenameRuleEditor::paddingRight() {
    m_rule.settings.paddingPlaces = std::min(kMaxPaddingPlaces, m_rule.settings.paddingPlaces + 1);
    changed();
}

void RenameRuleEditor::setStartWithOriginal(bool on) {
    m_rule.settings.startWithOriginal = on;
    changed();
}

void RenameRuleEditor::setStartWithCustomized(bool on) {
    m_rule.settings.startWithCustomized = on;
    changed();
}

bool RenameRuleEditor::customizedNameAccepts(QChar c) {
    static const QString refused = QStringLiteral("\"*/:<>?\\|");
    // Tabs and line breaks are control characters, so they drop out of pasted text.
    return !refused.contains(c) && c.category() != QChar::Other_Control;
}

void RenameRuleEditor::setCustomizedName(const QString& text) {
    QString accepted;
    for (QChar c : text)
        if (customizedNameAccepts(c)) accepted.append(c);
    m_rule.settings.customizedName = accepted;
    changed();
}

void RenameRuleEditor::setCaseChange(int index) {
    // An index outside the range lands on its nearer end, so -1 becomes 0.
    m_rule.settings.caseChange = std::clamp(index, 0, static_cast<int>(CaseChange::AllLower));
    changed();
}

} // namespace pellucor
