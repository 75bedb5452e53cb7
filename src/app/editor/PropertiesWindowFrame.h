#pragma once

#include "app/widgets/FramelessLook.h"

#include <QWidget>

namespace pellucor {
class EditingController;
}

// What the text and image properties windows share: a frameless window with corners rounded by
// 5 pixels that stays on top of the editor, its background picture with a title, the close
// button, dragging by the background, Ctrl+Z (either case) anywhere inside running the editor's
// undo, and the place beside the editor that both windows share once the first one has opened.
class PropertiesWindowFrame : public QWidget {
    Q_OBJECT
public:
    // editorWindow: the editor the window stays on top of and opens beside; may be null.
    PropertiesWindowFrame(pellucor::EditingController& controller, QWidget* editorWindow, QSize size,
                          const QString& background, const QString& title);

    pellucor::EditingController& controller() const { return m_controller; }
    // Shows the window at the shared place (chosen now when no window has opened before).
    void showBeside();
    TQorButton* closeButton() const { return m_look.closeButton(); }

protected:
    // Ctrl+Z typed into any control of the window (the memo and the editable boxes included).
    void watchForUndo();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The close button: the editor forgets the window and it hides.
    virtual void closeClicked();

private:
    static bool isUndoKey(const QKeyEvent* e);

    pellucor::EditingController& m_controller;
    QWidget* m_editor;
    FramelessLook m_look;
};
