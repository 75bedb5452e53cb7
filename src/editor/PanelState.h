#pragma once

// Which side panel and which properties window the editor shows, and what the window's panels
// hold between changes: the text properties window's text, the face for new text, the pressed
// effect and text style buttons.

#include <QString>
#include <QStringList>

namespace pellucor {

class EditorEngine;
class TLayer;

enum class SidePanel { Text, Image, Effect, Frame, Resize, Rename };
enum class PropertiesWindow { None, Text, Image };

class PanelState {
public:
    explicit PanelState(EditorEngine& editor) : m_editor(editor) {}

    SidePanel panel() const { return m_panel; }
    bool panelsVisible() const { return m_visible; }
    PropertiesWindow propertiesWindow() const { return m_properties; }

    // A panel button; a click deselects the layers first.
    void showPanel(SidePanel panel, bool fromClick);
    void closePropertiesWindows();
    // The layer's kind chooses the panel and the properties window (Value_Fill's choice).
    void showPropertiesOf(const TLayer& layer);
    // The window showing `which` lost its layer; nothing is told (the window closes itself).
    void dropPropertiesWindow(PropertiesWindow which) {
        if (m_properties == which) m_properties = PropertiesWindow::None;
    }
    void setPanelsVisible(bool visible) { m_visible = visible; }

    // The text properties window's text as the editor last set it.
    QStringList textWindowText;
    // The face chosen in the text properties window for new text layers; empty: the default.
    QString textFontFace;
    // The effect panel's pressed button (-1 none) and the text panel's pressed style button.
    int pressedEffectButton = -1;
    int pressedTextStyleButton = -1;

private:
    EditorEngine& m_editor;
    SidePanel m_panel = SidePanel::Text;
    bool m_visible = true;
    PropertiesWindow m_properties = PropertiesWindow::None;
};

} // namespace pellucor
