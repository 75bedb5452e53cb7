/*
 * Asks for a template name in a modal box and leaves the verdict on it to the shared
 * TemplateNameBox. ask() resets both the box and the field, the event filter drops refused
 * characters as they are typed, and okClicked() passes the text to the box, which decides whether
 * the dialog may close. The name returned is read back from the box, not from the field.
 */
#include "app/editor/TemplateNameDialog.h"

#include "app/widgets/DialogOwner.h"
#include "editor/TemplateLibrary.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

TemplateNameDialog::TemplateNameDialog(TemplateNameBox& box, QWidget* parent) : QDialog(parent), m_box(box) {
    setObjectName(QStringLiteral("templateNameBox"));
    setWindowTitle(TemplateNameBox::title());
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(TemplateNameBox::prompt(), this));
    m_field = new QLineEdit(this);
    m_field->installEventFilter(this);
    column->addWidget(m_field);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TemplateNameDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

bool TemplateNameDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_field && e->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        // Returning true ends the event here, so the line edit never receives the character. Keys
        // that yield no text, or more than one character, go through.
        if (typed.size() == 1 && TemplateNameBox::kRefused.contains(typed.front())) return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TemplateNameDialog::okClicked() {
    m_box.setText(m_field->text());
    // If the box refuses the text, the dialog stays open with the field unchanged.
    if (m_box.ok()) accept();
}

std::optional<QString> TemplateNameDialog::ask() {
    m_box.open();
    m_field->clear();
    m_field->setFocus();
    if (parentWidget()) {
        // The size must be settled before the move, because rect().center() depends on it.
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
    }
    if (execOverOwner(*this, parentWidget()) != QDialog::Accepted) return std::nullopt;
    return m_box.text();
}
