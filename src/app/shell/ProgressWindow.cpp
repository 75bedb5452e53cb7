/*
 * Shows a small fixed-size window with a line of text and a bar while a caller works through a
 * list. The caller starts with begin(), which resets text and bar, then reports through step().
 */
#include "app/shell/ProgressWindow.h"

#include "app/widgets/DialogOwner.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(380, 96);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
}

void ProgressWindow::begin(const QString& title, int maximum, QWidget* over) {
    setWindowTitle(title);
    m_text->clear();
    // Negative maxima become 0; Qt draws the range 0 to 0 as a busy bar.
    m_bar->setRange(0, std::max(0, maximum));
    m_bar->setValue(0);
    // Over the window the photos are added from (a welcome window while the main window is hidden).
    if (!over || !over->isVisible()) over = parentWidget();
    // Matches the two centres: an 800 × 600 owner at (100, 100) has its centre at (499, 399), less
    // (189, 47) gives (310, 352).
    if (QWidget* owner = attachToOwner(*this, over)) move(owner->geometry().center() - rect().center());
    show();
    raise();
}

void ProgressWindow::step(const QString& text, int value) {
    m_text->setText(text);
    m_bar->setValue(value);
}

QString ProgressWindow::text() const {
    return m_text->text();
}

int ProgressWindow::value() const {
    return m_bar->value();
}

int ProgressWindow::maximum() const {
    return m_bar->maximum();
}
