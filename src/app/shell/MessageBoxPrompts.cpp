/*
 * Turns the core's prompts into modal message boxes. Each method builds a box on the stack, blocks
 * in exec() until it is answered, and maps the pressed button to the core's own result type. The
 * owner window is looked up anew for each box, since the active window can change between two
 * prompts.
 */
#include "app/shell/MessageBoxPrompts.h"

#include "app/widgets/DialogOwner.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(pellucor::Prompts::Icon icon) {
    switch (icon) {
    case pellucor::Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case pellucor::Prompts::Icon::Error:
        return QMessageBox::Critical;
    // Every icon other than Warning and Error falls back to the information sign.
    default:
        return QMessageBox::Information;
    }
}

} // namespace

QWidget* MessageBoxPrompts::parent() const {
    // Over the window the person works in (the editor hides the main window while it is open; the
    // batch window stays on top of a hidden editor).
    return dialogOwner(m_parent);
}

void MessageBoxPrompts::message(const QString& text, Icon icon) {
    titledMessage(QApplication::applicationDisplayName(), text, icon);
}

void MessageBoxPrompts::titledMessage(const QString& title, const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent());
    box.exec();
}

bool MessageBoxPrompts::confirm(const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent());
    box.setDefaultButton(QMessageBox::Yes);
    // Only Yes counts as consent. Escape or closing the box acts as No, the single button with a
    // refusing role.
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxPrompts::confirmOk(const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

// Answers that cover all further files are returned like the others; remembering them is up to the
// caller.
pellucor::Prompts::Answer MessageBoxPrompts::askOverwrite(const QString& text) {
    return overwriteQuestion(parent(), text, true);
}

pellucor::Prompts::Answer MessageBoxPrompts::overwriteQuestion(QWidget* parent, const QString& text,
                                                               bool offerNoToAll) {
    QMessageBox::StandardButtons buttons =
        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel;
    if (offerNoToAll) buttons |= QMessageBox::NoToAll;
    // The owner is resolved here as well, because this static method can be called directly with a
    // plain parent.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, buttons,
                    dialogOwner(parent));
    // With No to All on offer, Enter means No and overwrites nothing. Otherwise no default is set
    // here and Qt picks one.
    if (offerNoToAll) box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    case QMessageBox::NoToAll:
        return Answer::NoToAll;
    // Cancel ends up here, as does closing the box, which Qt treats as pressing Cancel.
    default:
        return Answer::Cancel;
    }
}

void MessageBoxPrompts::beep() {
    QApplication::beep();
}
