#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace pellucor {
class WatermarkLibrary;
}

// The small frameless window (289 × 51) that reads the image watermark library at start-up,
// "Loading... N% Completed." over a bar, and closes a second after it is done.
class TLoadingForm : public QWidget {
    Q_OBJECT
public:
    TLoadingForm(pellucor::WatermarkLibrary& library, QString exampleFolder, QWidget* parent = nullptr);

    QString text() const;
    int value() const;
    int maximum() const;

signals:
    // The library is read (the add buttons may be enabled).
    void libraryReady();
    // The window closed itself.
    void finished();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void load();

    pellucor::WatermarkLibrary& m_library;
    QString m_folder;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QImage m_background;
    bool m_started = false;
};
