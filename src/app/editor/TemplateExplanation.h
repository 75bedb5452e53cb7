#pragma once

#include <QDialog>

// "About template": the explanation of templates in a read-only text, modal over the editor.
class TemplateExplanation : public QDialog {
    Q_OBJECT
public:
    explicit TemplateExplanation(QWidget* parent = nullptr);
    // Shows it modally, centred over its parent.
    void showCentred();
};
