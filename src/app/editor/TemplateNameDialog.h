#pragma once

#include <QDialog>

class QLineEdit;

namespace pellucor {
class TemplateNameBox;
}

// The name box ("Tips"): its rules are the core's TemplateNameBox; this forwards typing (a refused
// character typed is dropped; pasted text stays until "Ok") and the two buttons.
class TemplateNameDialog : public QDialog {
    Q_OBJECT
public:
    TemplateNameDialog(pellucor::TemplateNameBox& box, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    // Opens modally over parent (emptied first); the name on OK.
    std::optional<QString> ask();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void okClicked();

    pellucor::TemplateNameBox& m_box;
    QLineEdit* m_field = nullptr;
};
