#pragma once

#include "app/widgets/FramelessLook.h"

#include <QDialog>

// What the resize and rename dialogs share: a borderless modal window of a fixed size whose corners
// are cut by a 5 × 5 ellipse, its background picture with a title, the close button at the top right,
// dragging by the background, and its place beside the editor window (over the editor's right edge
// when the screen has no room on its right).
class RoundedDialog : public QDialog {
    Q_OBJECT
public:
    RoundedDialog(QWidget* editorWindow, QSize size, const QString& background, const QString& title,
                  bool stayOnTop);

    TQorButton* closeButton() const { return m_look.closeButton(); }

protected:
    // Shows the window modally (without blocking) beside the editor window.
    void showBesideEditor();
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* m_editor;
    FramelessLook m_look;
};
