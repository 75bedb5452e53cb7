/*
 * Shows the library's fixed explanation text in a read-only dialog that closes on Ok.
 */
#include "app/editor/TemplateExplanation.h"

#include "app/widgets/DialogOwner.h"
#include "editor/TemplateLibrary.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TemplateExplanation::TemplateExplanation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("templateExplanation"));
    setWindowTitle(pellucor::TemplateLibrary::explanationTitle());
    auto* column = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(pellucor::TemplateLibrary::explanationText(), this);
    text->setReadOnly(true);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    resize(460, 360);
}

void TemplateExplanation::showCentred() {
    // The constructor's 460 by 360 size puts rect().center() at (229, 179), and subtracting that
    // from the parent's centre gives the top-left corner. Without a parent the move is skipped.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    execOverOwner(*this, parentWidget());
}
