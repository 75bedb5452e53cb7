#pragma once

// The rename panel's buttons and the rename dialog, without their windows: the window forwards
// typed characters, arrow clicks, list choices and check boxes here and shows the fields, the sample
// and the preview grid that this model holds. Undo steps are recorded through a hook the editor fills.
// Every change rebuilds the names. Templates and undo steps set the rule through RenameRule::load and
// the window then only reads the fields back, so filling never passes through these change rules.

#include "adjustments/RenameRule.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

namespace pellucor {

class RenameRuleEditor {
public:
    using UndoStep = std::function<void()>;

    RenameRuleEditor(RenameRule& rule, UndoStep recordUndoStep);

    // --- The rename panel ---

    // Shows the panel for the photos of the list (see RenameRule::showPanel).
    void showPanel(const QStringList& photoNames) { m_rule.showPanel(photoNames); }
    // The reset button: undo step, rule off, new names back to the old names, undo step.
    void reset();
    // The edit button: undo step, then the dialog opens on the photos of the list with its names
    // built at once (so that OK without any change confirms the current rule, never an empty column).
    void openDialog(const QStringList& photoNames);

    // --- The dialog ---

    bool isOpen() const { return m_open; }
    // OK: rule on, the preview's new names copied into the panel; the dialog closes (undo step).
    void confirm();
    // Cancel or the close button: the dialog closes (undo step); nothing is copied and the rule
    // keeps its on/off state.
    void cancel();

    const RenameSettings& settings() const { return m_rule.settings; }
    const RenameTable& preview() const { return m_rule.preview; }
    QString sample() const { return m_rule.sample; }
    bool customizedNameEnabled() const { return m_rule.settings.startWithCustomized; }

    // Initial value: digits in "Serial Number", capitals A…Z in "Serial Letter".
    bool initialValueAccepts(QChar c) const;
    // The field's new text; characters it does not accept (a paste) are dropped.
    void setInitialValue(const QString& text);
    // The arrows: ±1 on the value read in the current kind, never below 0.
    void initialValueUp() { stepInitialValue(+1); }
    void initialValueDown() { stepInitialValue(-1); }

    // The "Preset :" list (0 "Serial Number", 1 "Serial Letter"); the initial value is converted
    // when it is not already written in the new kind.
    void setNumberingKind(int kind);

    // Increment: digits only; 0 or less, or no number at all, becomes "1".
    static bool incrementAccepts(QChar c);
    void setIncrement(const QString& text);
    void incrementUp() { stepIncrement(+1); }
    void incrementDown() { stepIncrement(-1); }

    // Padding arrows: left lowers the places (not below 0), right raises them (not above 15).
    void paddingLeft();
    void paddingRight();

    void setStartWithOriginal(bool on);
    void setStartWithCustomized(bool on);
    // The customized file name refuses " * / : < > ? \ | and control characters.
    static bool customizedNameAccepts(QChar c);
    void setCustomizedName(const QString& text);
    void setCaseChange(int index);

private:
    void changed() { m_rule.buildPreview(); }
    void stepInitialValue(int delta);
    void stepIncrement(int delta);
    bool letters() const;

    RenameRule& m_rule;
    UndoStep m_recordUndoStep;
    bool m_open = false;
};

} // namespace pellucor
