#pragma once

#include <QDialog>
#include <QImage>
#include <QUrl>

class QLabel;
class TQorButton;

// The about window: the program's name, the version label the update check compares with, and
// a link to the product's page when the installation names one.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(const QUrl& productPage, QWidget* parent = nullptr);
    QString versionText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_background;
    QLabel* m_version = nullptr;
};
