#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class RenameGrid;
class TForm_setname;

namespace pellucor {
class EditorEngine;
class RenameRuleEditor;
} // namespace pellucor

// The editor's rename panel over pellucor::RenameRuleEditor: the grid of old and new names, the
// edit button that opens the rename dialog (TForm_setname, made on first use beside the editor
// window) and the reset button. The grid is the design's rename table the batch reads.
class RenamePanelView : public QWidget {
    Q_OBJECT
public:
    explicit RenamePanelView(pellucor::EditorEngine& engine, QWidget* parent = nullptr);
    ~RenamePanelView() override;

    // Told on every change of the editor's panels and design: coming into view fills the table
    // from the photo list (and builds the names while the rule is on); the grid follows the rule.
    void sync(bool visible);

    RenameGrid* grid() const { return m_grid; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* resetButton() const { return m_reset; }
    pellucor::RenameRuleEditor& ruleEditor() { return *m_editor; }
    // The dialog, made on first use.
    TForm_setname* dialog();

private:
    pellucor::EditorEngine& m_engine;
    std::unique_ptr<pellucor::RenameRuleEditor> m_editor;
    TForm_setname* m_dialog = nullptr;
    RenameGrid* m_grid = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_visible = false;
};
