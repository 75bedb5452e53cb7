#pragma once

#include "adjustments/CropTool.h"
#include "app/adjustments/ToolHost.h"

#include <QDialog>

class CropView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pellucor {
class EditorEngine;
}

// The crop tool window, thin over pellucor::CropTool working on the editor's crop settings. The
// editor opens it with showFor(): an undo step, the tool opened on the sample photo turned by
// the rotation settings, the window modal until Apply or Close, an undo step after. Apply stores
// the box as the crop of every photo, re-renders the editor and calls host.enableUndoAndRebuild;
// Reset clears the crop at once; "Save this photo" saves the box's cut-out and stays open.
class TForm_crop : public QDialog {
    Q_OBJECT
public:
    TForm_crop(pellucor::EditorEngine& engine, ToolHost host, QWidget* parent = nullptr);
    ~TForm_crop() override;

    // Opens the tool on the editor's sample photo and runs the window modally; answers
    // QDialog::Accepted after Apply.
    int showFor();
    // Opens the tool without showing the window (showFor does this first).
    void openTool();

    const pellucor::CropTool& tool() const { return m_tool; }
    CropView* view() const { return m_view; }
    QPushButton* button(const QString& name) const;
    QCheckBox* commonSize() const { return m_commonSize; }
    QCheckBox* commonRatio() const { return m_commonRatio; }
    QCheckBox* fixSize() const { return m_fix; }
    QComboBox* sizeList() const { return m_sizes; }
    QComboBox* ratioList() const { return m_ratios; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }

    // Handlers.
    void ResetClick();
    void ApplyClick();
    void SaveClick();
    void CloseClick();

protected:
    void reject() override;

private:
    void build();
    void refresh(); // the side panel from the tool

    pellucor::EditorEngine& m_engine;
    ToolHost m_host;
    pellucor::CropTool m_tool;
    bool m_reset = false;
    bool m_filling = false;
    CropView* m_view = nullptr;
    QCheckBox* m_commonSize = nullptr;
    QCheckBox* m_commonRatio = nullptr;
    QCheckBox* m_fix = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_ratios = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};
