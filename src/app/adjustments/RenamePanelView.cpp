/*
 * Puts the design's rename table on the editor's side panel and lets the user edit or reset the
 * rule behind it. The buttons work through a RenameRuleEditor set up on the engine's design, and
 * afterwards the grid is filled again from the design, not from the editor. The owner calls sync
 * on changes, and the panel remembers its last visibility to tell when it comes into view.
 */
#include "app/adjustments/RenamePanelView.h"

#include "adjustments/RenameRuleEditor.h"
#include "app/adjustments/RenameGrid.h"
#include "app/adjustments/TForm_setname.h"
#include "app/widgets/SidePanelHost.h"
#include "editor/EditorEngine.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

RenamePanelView::RenamePanelView(EditorEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine),
      m_editor(std::make_unique<RenameRuleEditor>(engine.design().rename, [&engine] { engine.undoSave(); })) {
    setObjectName(QStringLiteral("RenamePanelView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    m_grid = new RenameGrid(this);
    m_grid->setObjectName(QStringLiteral("renameGrid"));
    m_grid->setStyleSheet(QStringLiteral(
        "QTableWidget { color: #f2f5f8; background: rgba(8, 14, 24, 170); border: 1px solid "
        "rgba(255,255,255,60); gridline-color: rgba(255,255,255,40); font: 12px 'Liberation Sans'; }"));
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_edit = SidePanelHost::panelButton(this, QStringLiteral("Edit"), QStringLiteral("edit"),
                                        QStringLiteral("Set the new names"));
    m_reset = SidePanelHost::panelButton(this, QStringLiteral("Reset"), QStringLiteral("reset"),
                                         QStringLiteral("Keep the original names"));
    buttons->addWidget(m_edit);
    buttons->addWidget(m_reset);
    layout->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, [this] {
        // The editor gets the current photo names before the dialog is shown.
        m_editor->openDialog(m_engine.photoNames());
        dialog()->showDialog();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_editor->reset();
        m_grid->showTable(m_engine.design().rename.panel);
    });
}

// Defined here because unique_ptr needs the complete RenameRuleEditor to delete it, and the header
// only declares the class.
RenamePanelView::~RenamePanelView() = default;

TForm_setname* RenamePanelView::dialog() {
    if (!m_dialog) {
        m_dialog = new TForm_setname(*m_editor, window());
        // Connected once, when the dialog is made; finished comes on accept and reject alike, so
        // the grid is refreshed either way.
        connect(m_dialog, &QDialog::finished, this,
                [this] { m_grid->showTable(m_engine.design().rename.panel); });
    }
    return m_dialog;
}

void RenamePanelView::sync(bool visible) {
    // Only the step from hidden to visible loads the photo names; further calls while visible just
    // redraw the grid.
    if (visible && !m_visible) m_editor->showPanel(m_engine.photoNames());
    m_visible = visible;
    m_grid->showTable(m_engine.design().rename.panel);
}
