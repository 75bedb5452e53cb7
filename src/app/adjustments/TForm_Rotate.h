#pragma once

#include "adjustments/RotateTool.h"
#include "app/adjustments/ToolHost.h"

#include <QDialog>
#include <QImage>

class KnobSlider;
class QLineEdit;
class QPushButton;
class RotatePreview;

namespace pellucor {
class EditorEngine;
}

// The rotate tool window, thin over pellucor::RotateTool working on the editor's rotation
// settings. The editor opens it with showFor(): an undo step, the tool opened on the sample
// photo, the window modal until Apply, Cancel or closing, an undo step after. Apply keeps the
// settings, re-renders the editor and calls host.enableUndoAndRebuild; Cancel (or closing) puts
// angle and flips back and re-renders; "Save this photo" saves one turned photo and stays open.
class TForm_Rotate : public QDialog {
    Q_OBJECT
public:
    TForm_Rotate(pellucor::EditorEngine& engine, ToolHost host, QWidget* parent = nullptr);
    ~TForm_Rotate() override;

    // Opens the tool on the editor's sample photo and runs the window modally; answers
    // QDialog::Accepted after Apply.
    int showFor();
    // Opens the tool on the sample photo without showing the window (showFor does this first).
    void openTool();

    const pellucor::RotateTool& tool() const { return m_tool; }
    // What the preview shows now.
    const QImage& shownPreview() const { return m_shown; }

    // The window's controls, for the screen tour and the widget tests.
    QPushButton* button(const QString& name) const;
    QLineEdit* angleField() const { return m_field; }
    KnobSlider* knob() const { return m_knob; }

    // Handlers.
    void ApplyClick();
    void CancelClick();
    void SaveClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void build();
    void refresh(); // controls and preview from the tool
    void chooseColour();

    pellucor::EditorEngine& m_engine;
    ToolHost m_host;
    pellucor::RotateTool m_tool;
    QImage m_source; // the sample photo as read, for "Save this photo"
    QImage m_shown;
    bool m_closing = false;
    RotatePreview* m_preview = nullptr;
    QLineEdit* m_field = nullptr;
    KnobSlider* m_knob = nullptr;
};
