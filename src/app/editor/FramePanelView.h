#pragma once

#include <QWidget>

#include <array>

class QScrollArea;
class TQorButton;

namespace pellucor {
class FramePanel;
}

// The frame panel's widgets over pellucor::FramePanel: the five category buttons in a row and
// under them the scrolling list of frame thumbnails (only the rows in view, and two more, are
// painted). Presses and releases on the list go to the model.
class FramePanelView : public QWidget {
    Q_OBJECT
public:
    explicit FramePanelView(pellucor::FramePanel& panel, QWidget* parent = nullptr);

    // The panel came into view: a category never shown is read first.
    void showing();
    // Buttons and list from the model (after a switch, a template).
    void sync();
    // The design may have changed (an undo step, a reset): the highlight follows the frame.
    void followDesign();
    TQorButton* categoryButton(int category) const { return m_buttons[std::size_t(category)]; }
    QScrollArea* list() const { return m_list; }
    QWidget* grid() const;

signals:
    // A press or a category switch changed the design's frame (the editor repaints its view).
    void frameChanged();

protected:
    // The list's visible height sets the least list height.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    pellucor::FramePanel& m_panel;
    std::array<TQorButton*, 5> m_buttons{};
    QScrollArea* m_list = nullptr;
};
