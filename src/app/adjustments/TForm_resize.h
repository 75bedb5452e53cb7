#pragma once

#include "app/widgets/RoundedDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TQorButton;

namespace pellucor {
class EditorEngine;
class ResizeDialogModel;
} // namespace pellucor

// The resize dialog (300 × 450) over pellucor::ResizeDialogModel: the two size fields (digits only),
// the unit box beside each, "Constrain Proportions", the "Common resolution :" presets and the note
// of the current unit. Cancel and the close button put back what the dialog opened with; OK resizes
// the editor's photo to the target when it differs from the shown size.
class TForm_resize : public RoundedDialog {
    Q_OBJECT
public:
    TForm_resize(pellucor::EditorEngine& engine, pellucor::ResizeDialogModel& model, QWidget* editorWindow);

    // Shows the dialog (modal, without blocking) on what the model holds now, once per showing.
    void showDialog();

    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QComboBox* unitBox(int i) const { return m_units[std::size_t(i)]; }
    QCheckBox* constrainBox() const { return m_constrain; }
    QComboBox* presetBox() const { return m_presets; }
    QLabel* noteLabel() const { return m_note; }
    TQorButton* okButton() const { return m_ok; }
    TQorButton* cancelButton() const { return m_cancel; }

    void OKClick();
    void CancelClick() { reject(); }

signals:
    // OK resized the shown photo.
    void applied();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void build();
    void refresh(); // every control from the model

    pellucor::EditorEngine& m_engine;
    pellucor::ResizeDialogModel& m_model;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    std::array<QComboBox*, 2> m_units{};
    QCheckBox* m_constrain = nullptr;
    QComboBox* m_presets = nullptr;
    QLabel* m_note = nullptr;
    TQorButton* m_ok = nullptr;
    TQorButton* m_cancel = nullptr;
};
