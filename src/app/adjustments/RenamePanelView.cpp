#include "adjustments/RenamePanelView.h"

#include "adjustments/RenameGrid.h"
#include "adjustments/RenameRuleEditor.h"
#include "adjustments/TForm_setname.h"
#include "editor/EditorEngine.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

QPushButton* panelButton(QWidget* parent, const QString& text, const QString& name, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(30);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,24); border: "
                                    "1px solid rgba(255,255,255,50); border-radius: 15px; padding: 3px 12px;"
                                    " font: 12px 'Liberation Sans'; }"
                                    "QPushButton:hover { background: rgba(255,255,255,46); }"));
    return b;
}

} // namespace

RenamePanelView::RenamePanelView(EditorEngine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine),
      m_editor(std::make_unique<RenameRuleEditor>(engine.design().rename, [&engine] {
          if (engine.undoSave) engine.undoSave();
      })) {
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
    m_edit = panelButton(this, QStringLiteral("Edit"), QStringLiteral("edit"),
                         QStringLiteral("Set the new names"));
    m_reset = panelButton(this, QStringLiteral("Reset"), QStringLiteral("reset"),
                          QStringLiteral("Keep the original names"));
    buttons->addWidget(m_edit);
    buttons->addWidget(m_reset);
    layout->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, [this] {
        m_editor->openDialog(m_engine.photoNames());
        dialog()->showDialog();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_editor->reset();
        m_grid->showTable(m_engine.design().rename.panel);
    });
}

RenamePanelView::~RenamePanelView() = default;

TForm_setname* RenamePanelView::dialog() {
    if (!m_dialog) {
        m_dialog = new TForm_setname(*m_editor, window());
        connect(m_dialog, &QDialog::finished, this,
                [this] { m_grid->showTable(m_engine.design().rename.panel); });
    }
    return m_dialog;
}

void RenamePanelView::sync(bool visible) {
    if (visible && !m_visible) m_editor->showPanel(m_engine.photoNames());
    m_visible = visible;
    m_grid->showTable(m_engine.design().rename.panel);
}
