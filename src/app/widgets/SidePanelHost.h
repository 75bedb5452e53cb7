#pragma once

#include "editor/PanelState.h"

#include <QStackedWidget>

#include <array>

class QPushButton;
class TQorButton;

// The six side panels at the right of the photo view, one shown at a time. The text and image
// panels carry their own commands (add text, info text, the three symbols; add image); every panel
// has a content area below its title that the panels' own widgets fill.
class SidePanelHost : public QStackedWidget {
    Q_OBJECT
public:
    explicit SidePanelHost(QWidget* parent = nullptr);

    void showPanel(pellucor::SidePanel panel);
    pellucor::SidePanel shownPanel() const { return m_shown; }
    // The area of a panel that its own widgets fill (a plain widget with a vertical layout).
    QWidget* contentArea(pellucor::SidePanel panel) const { return m_content[std::size_t(panel)]; }

    TQorButton* addTextButton = nullptr;
    TQorButton* infoTextButton = nullptr;
    TQorButton* addImageButton = nullptr;
    // "©", "®", "™".
    std::array<TQorButton*, 3> symbolButtons{};

    static QString title(pellucor::SidePanel panel);
    // A rounded text button of a panel's own commands.
    static QPushButton* panelButton(QWidget* parent, const QString& text, const QString& name,
                                    const QString& hint);

private:
    std::array<QWidget*, 6> m_content{};
    pellucor::SidePanel m_shown = pellucor::SidePanel::Text;
};
