#pragma once

#include "app/widgets/RoundedDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class RenameGrid;
class TQorButton;

namespace pellucor {
class RenameRuleEditor;
}

// The rename dialog (243 × 570, on top of everything, modal) over pellucor::RenameRuleEditor: the
// padding arrows and the read-only sample, "Preset :", "Initial Value :" and "Increment Digit :" with
// their arrows, the two check boxes and the customized name, the case list, the help lines and the
// preview grid. Each control forwards its change to the rule editor and every control is then
// shown again from it. OK confirms; Cancel and the close button only close.
class TForm_setname : public RoundedDialog {
    Q_OBJECT
public:
    TForm_setname(pellucor::RenameRuleEditor& editor, QWidget* editorWindow);

    // Shows the dialog (modal, without blocking) on the rule editor's open dialog state.
    void showDialog();

    enum class Arrow { PaddingLeft, PaddingRight, InitialUp, InitialDown, IncrementUp, IncrementDown };
    QToolButton* arrow(Arrow a) const { return m_arrows[std::size_t(a)]; }
    QLineEdit* sampleField() const { return m_sample; }
    QComboBox* presetBox() const { return m_kind; }
    QLineEdit* initialValueField() const { return m_initial; }
    QLineEdit* incrementField() const { return m_increment; }
    QCheckBox* originalBox() const { return m_original; }
    QCheckBox* customizedBox() const { return m_customized; }
    QLineEdit* customizedField() const { return m_customName; }
    QComboBox* caseBox() const { return m_case; }
    RenameGrid* preview() const { return m_preview; }
    TQorButton* okButton() const { return m_ok; }
    TQorButton* cancelButton() const { return m_cancel; }

    void OKClick();
    void CancelClick() { reject(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void build();
    void refresh(); // every control from the rule editor
    QToolButton* makeArrow(Arrow a, Qt::ArrowType type, QRect at);

    pellucor::RenameRuleEditor& m_editor;
    std::array<QToolButton*, 6> m_arrows{};
    QLineEdit* m_sample = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_initial = nullptr;
    QLineEdit* m_increment = nullptr;
    QCheckBox* m_original = nullptr;
    QCheckBox* m_customized = nullptr;
    QLineEdit* m_customName = nullptr;
    QComboBox* m_case = nullptr;
    RenameGrid* m_preview = nullptr;
    TQorButton* m_ok = nullptr;
    TQorButton* m_cancel = nullptr;
};
