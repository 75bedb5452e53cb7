#pragma once

// Where the parts of the editor window go for a client size, as a pure function the window calls
// from its resize handler: the top bar with the navigation and tool buttons, the zoom bar over the
// photo view, the photo view, the path label under it, the side panel at the right (top 96), and
// at the bottom the photo strip and the template strip.

#include <QRect>
#include <QSize>

namespace pellucor::editorwin {

// The navigation buttons at the left and the tools at the right of the top bar need 1,230 pixels.
inline constexpr QSize kStartClientSize{1280, 760};
inline constexpr QSize kMinimumClientSize{1230, 640};
inline constexpr int kTopBarHeight = 55;
inline constexpr int kPanelTop = 96;
inline constexpr int kPanelWidth = 300;
inline constexpr int kMargin = 8;
inline constexpr int kPathLabelHeight = 22;
inline constexpr int kPhotoStripHeight = 62;
inline constexpr int kTemplateStripHeight = 40;
inline constexpr int kTemplateCaptionWidth = 110;
inline constexpr int kTemplateButtonsWidth = 76;

struct Layout {
    QRect topBar;
    QRect zoomBar;   // between the top bar and the photo view
    QRect photoView; // the photo view's client area
    QRect pathLabel;
    QRect sidePanel;
    QRect photoStrip;
    QRect templateCaption;
    QRect templateStrip;
    QRect templateButtons; // save and functions, right of the template strip
};

inline Layout layout(QSize client) {
    const int w = client.width(), h = client.height();
    Layout l;
    l.topBar = QRect(0, 0, w, kTopBarHeight);
    const int bottom = h - kTemplateStripHeight - kPhotoStripHeight;
    l.templateCaption = QRect(0, h - kTemplateStripHeight, kTemplateCaptionWidth, kTemplateStripHeight);
    l.templateButtons = QRect(w - kTemplateButtonsWidth, h - kTemplateStripHeight, kTemplateButtonsWidth,
                              kTemplateStripHeight);
    l.templateStrip = QRect(kTemplateCaptionWidth, h - kTemplateStripHeight,
                            w - kTemplateCaptionWidth - kTemplateButtonsWidth, kTemplateStripHeight);
    l.photoStrip = QRect(0, bottom, w, kPhotoStripHeight);
    const int panelLeft = w - kPanelWidth - kMargin;
    l.sidePanel = QRect(panelLeft, kPanelTop, kPanelWidth, bottom - kMargin - kPanelTop);
    const int viewRight = panelLeft - kMargin;
    l.zoomBar = QRect(kMargin, kTopBarHeight, viewRight - kMargin, kPanelTop - kTopBarHeight);
    l.photoView = QRect(kMargin, kPanelTop, viewRight - kMargin, bottom - kPathLabelHeight - kPanelTop);
    l.pathLabel = QRect(kMargin, l.photoView.bottom() + 1, l.photoView.width(), kPathLabelHeight);
    return l;
}

} // namespace pellucor::editorwin
