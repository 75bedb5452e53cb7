#pragma once

#include <QImage>
#include <QWidget>

class TQorButton;

// One of the four welcome windows: a frameless 1130 × 680 picture with the buttons Add images,
// Add folder, Menu and Close; pressing the picture (any button but the right one) drags it. On a
// screen too small for it (200 % scaling) the window with its buttons is scaled down as a whole.
class TWelcomeForm : public QWidget {
    Q_OBJECT
public:
    // variant 0..3 picks the background.
    explicit TWelcomeForm(int variant, QWidget* parent = nullptr);

    int variant() const { return m_variant; }
    // Fits the window into a screen's available area (scaled down when needed) and centres it
    // there.
    void fitInto(const QRect& available);
    double scale() const { return m_scale; }
    TQorButton* addImagesButton() const { return m_addImages; }
    TQorButton* addFolderButton() const { return m_addFolder; }
    TQorButton* menuButton() const { return m_menu; }
    TQorButton* closeButton() const { return m_close; }

signals:
    void addImagesClicked();
    void addFolderClicked();
    void menuClicked();
    void closeClicked();
    // Photos or folders dropped from a file manager.
    void filesDropped(const QStringList& candidates);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void placeButtons();

    int m_variant = 0;
    double m_scale = 1.0;
    QImage m_background;
    TQorButton* m_addImages = nullptr;
    TQorButton* m_addFolder = nullptr;
    TQorButton* m_menu = nullptr;
    TQorButton* m_close = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
