/*
 * Keeps which side panel and properties window are showing; showPanel() and
 * closePropertiesWindows() notify on a real change, while showPropertiesOf() only sets the state.
 */
#include "editor/PanelState.h"

#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"

namespace pellucor {

void PanelState::showPanel(SidePanel panel, bool fromClick) {
    if (panel == m_panel && m_visible) return;
    if (fromClick) m_editor.DeselectAll();
    // With a window open this sends a Panel notice of its own, while m_panel still names the old
    // panel.
    closePropertiesWindows();
    m_panel = panel;
    m_visible = true;
    m_editor.notify(EditorChange::Panel);
}

void PanelState::closePropertiesWindows() {
    if (m_properties == PropertiesWindow::None) return;
    m_properties = PropertiesWindow::None;
    m_editor.notify(EditorChange::Panel);
}

void PanelState::showPropertiesOf(const TLayer& layer) {
    const bool text = layer.isTextKind();
    m_panel = text ? SidePanel::Text : SidePanel::Image;
    m_visible = true;
    m_properties = text ? PropertiesWindow::Text : PropertiesWindow::Image;
    if (text) textWindowText = static_cast<const TTextLayer&>(layer).texts_bak;
}

} // namespace pellucor
