#pragma once

#include "shell/Prompts.h"

class QWidget;

// The core's questions and messages as modal message boxes over the window the person works in
// (dialogOwner), titled with the application's title.
class MessageBoxPrompts : public pellucor::Prompts {
public:
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon) override;
    void titledMessage(const QString& title, const QString& text, Icon icon) override;
    bool confirm(const QString& text, Icon icon) override;
    bool confirmOk(const QString& text, Icon icon) override;
    Answer askOverwrite(const QString& text) override;
    // The overwrite question as a modal box over parent: Yes, No, Yes to All, Cancel, and No to
    // All when offered.
    static Answer overwriteQuestion(QWidget* parent, const QString& text, bool offerNoToAll);
    void beep() override;

private:
    QWidget* parent() const;
    QWidget* m_parent = nullptr;
};
