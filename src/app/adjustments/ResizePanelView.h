#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TForm_resize;

namespace pellucor {
class EditorEngine;
class ResizeDialogModel;
} // namespace pellucor

// The editor's resize panel: the unresized ("Origianl :") and output ("Output :") sizes, and the
// pixel-mode, percentage and reset buttons. The first two fill the fields from the shown photo
// and open the resize dialog (TForm_resize, made on first use beside the editor window).
class ResizePanelView : public QWidget {
    Q_OBJECT
public:
    ResizePanelView(pellucor::EditorEngine& engine, QWidget* parent = nullptr);
    ~ResizePanelView() override;

    // Told on every change of the editor's panels and design: coming into view fills fields that
    // were never set with the unresized size; the labels follow the editor.
    void sync(bool visible);

    QLabel* originalLabel() const { return m_original; }
    QLabel* outputLabel() const { return m_output; }
    QPushButton* pixelModeButton() const { return m_pixels; }
    QPushButton* percentageButton() const { return m_percentage; }
    QPushButton* resetButton() const { return m_reset; }
    // The dialog, made on first use.
    TForm_resize* dialog();

signals:
    // The shown photo changed (Apply in the dialog, reset).
    void photoChanged();

private:
    void openDialog(bool percentage);
    void refreshLabels();

    pellucor::EditorEngine& m_engine;
    std::unique_ptr<pellucor::ResizeDialogModel> m_model;
    TForm_resize* m_dialog = nullptr;
    QLabel* m_original = nullptr;
    QLabel* m_output = nullptr;
    QPushButton* m_pixels = nullptr;
    QPushButton* m_percentage = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_visible = false;
};
