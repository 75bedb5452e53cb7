#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The "Please Wait..." window of the adding loops: a text line and a bar, centred over its
// owner and kept above it.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner);

    // Shown centred over `over` when it is visible (the window the adding was started from), else
    // over the owner.
    void begin(const QString& title, int maximum, QWidget* over = nullptr);
    void step(const QString& text, int value);
    QString text() const;
    int value() const;
    int maximum() const;

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
};
