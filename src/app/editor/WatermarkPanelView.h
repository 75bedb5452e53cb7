#pragma once

#include <QScrollArea>

namespace pellucor {
class WatermarkPanel;
}

// The image watermark library's grid in the editor's image panel, over pellucor::WatermarkPanel:
// only the rows in view (and two more) are painted; a press adds the entry as an image layer.
class WatermarkPanelView : public QScrollArea {
    Q_OBJECT
public:
    WatermarkPanelView(pellucor::WatermarkPanel& panel, QWidget* parent = nullptr);
    // The library was read (or read again): the grid's height follows.
    void libraryChanged();
    QWidget* grid() const { return widget(); }

signals:
    // A press added a layer (the editor repaints its view).
    void layerAdded();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    pellucor::WatermarkPanel& m_panel;
};
