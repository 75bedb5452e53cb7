#pragma once

#include "shell/WheelNotches.h"

#include <QWidget>

namespace pellucor {
class EditingController;
class PhotoList;
} // namespace pellucor

// The editor's photo strip: the list's thumbnails, 50 × 39 side by side, at the opacities the photo
// strip core gives them; a click shows that photo, a thumbnail's hint is its photo's path, the
// wheel scrolls 25 pixels per notch. Only the thumbnails in view are painted.
class PhotoStripView : public QWidget {
    Q_OBJECT
public:
    PhotoStripView(pellucor::EditingController& controller, const pellucor::PhotoList& list,
                   QWidget* parent = nullptr);
    // The tag of the thumbnail at a point of the strip, -1 for none.
    int thumbnailAt(QPoint at) const;
    // Where thumbnail index is drawn (strip coordinates).
    QRect thumbnailRect(int index) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    pellucor::EditingController& m_controller;
    const pellucor::PhotoList& m_list;
    pellucor::WheelNotches m_notches;
};
