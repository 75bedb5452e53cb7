#pragma once

#include "editor/EditingController.h"
#include "editor/EditorObserver.h"
#include "editor/FramePanel.h"
#include "editor/TemplateLibrary.h"
#include "editor/Undo.h"
#include "platform/ObserverList.h"
#include "shell/WheelNotches.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class EditorPhotoView;
class EffectPanelView;
class FramePanelView;
class WatermarkPanelView;
class PhotoStripView;
class RenamePanelView;
class ResizePanelView;
class QLabel;
class QMenu;
class BrushToolbar;
class QProgressBar;
class QPushButton;
class SidePanelHost;
class TemplateNameDialog;
class TemplateStripView;
class TextStylePanel;
class TForm_setimage;
class TForm_settext;
class TQorButton;
class TQorButton_trun;

namespace pellucor {
enum class SidePanel;
class EffectPanel;
class WatermarkLibrary;
class WatermarkPanel;
class PhotoList;
class TemplateNameBox;
} // namespace pellucor

// The template editor window: a thin window over the editing controller, the editor core and the
// template library. It forwards pointer, wheel, key and size events, paints what the core renders
// and shows what the core's state says (zoom label, 100 %/Fit, path label, progress, panels, undo
// and rebuild buttons, the strips). What opens other windows (crop, rotate, EXIF, run, update) is
// signalled; the program connects the windows that exist. It registers with each core object it
// follows and the registrations end with the window, so the core may outlive it.
class TForm2 : public QWidget,
               public pellucor::EditorObserver,
               private pellucor::EditorWindow,
               private pellucor::TemplateLibraryWindow,
               private pellucor::UndoObserver,
               private pellucor::FramePanelObserver {
    Q_OBJECT
public:
    enum class Tool { Crop, Rotate, Exif, Update, Run };

    TForm2(pellucor::EditingController& controller, pellucor::TemplateLibrary& library,
           const pellucor::PhotoList& list, QWidget* parent = nullptr);
    ~TForm2() override;

    // EditorObserver
    void changed(pellucor::EditorChange what) override;
    void progress(int value, bool visible) override;
    void viewChanged(const QRect& photoRect) override;
    void layerRotated(int angle) override;
    void fontSized(int size) override;
    std::optional<QString> askSavePath(const QString& initialPath) override;

    // Opens the editor on a panel with the photo at path as the sample photo, centred on the
    // screen (the main window's navigation buttons and the welcome windows).
    void openOn(pellucor::SidePanel panel, const QString& path);
    // The template strip lists the template folder again (FindTemplate).
    void FindTemplate();

    EditorPhotoView* photoView() const { return m_view; }
    PhotoStripView* photoStrip() const { return m_photoStrip; }
    TemplateStripView* templateStrip() const { return m_templateStrip; }
    SidePanelHost* sidePanels() const { return m_panels; }
    QMenu* layerMenu() const { return m_layerMenu; }
    QMenu* functionsMenu() const { return m_functionsMenu; }
    TemplateNameDialog* nameDialog() const { return m_nameDialog; }
    QLabel* zoomLabel() const { return m_zoomLabel; }
    QLabel* templateCaption() const { return m_templateCaption; }
    QProgressBar* progressBar() const { return m_progress; }
    TQorButton* toolButton(Tool t) const { return m_tools[std::size_t(t)]; }
    TQorButton* undoButton() const { return m_undo; }
    TQorButton* rebuildButton() const { return m_rebuild; }
    TQorButton* saveTemplateButton() const { return m_saveTemplate; }
    TQorButton* functionsButton() const { return m_functions; }
    QPushButton* hundredButton() const { return m_hundred; }
    QPushButton* fitButton() const { return m_fit; }
    TQorButton_trun* navigationButton(int i) const { return m_nav[std::size_t(i)]; }
    TForm_settext* textProperties() const { return m_settext; }
    TForm_setimage* imageProperties() const { return m_setimage; }
    TextStylePanel* textStyles() const { return m_styles; }
    EffectPanelView* effectPanel() const { return m_effectView; }
    ResizePanelView* resizePanel() const { return m_resizeView; }
    RenamePanelView* renamePanel() const { return m_renameView; }
    // The image panel's grid of the image watermark library (read by the loading window).
    void setWatermarkLibrary(const pellucor::WatermarkLibrary& library);
    WatermarkPanelView* watermarkPanel() const { return m_watermarkView; }
    pellucor::EffectPanel& effects() { return *m_effects; }
    // The frame panel over the frame library in programFolder's "Pattern/" (made once).
    void setFrameLibrary(const QString& programFolder);
    FramePanelView* framePanel() const { return m_frameView; }
    pellucor::FramePanel* frames() const { return m_frames.get(); }
    // The floating brush toolbar over the photo view (with the effect panel).
    BrushToolbar* brushToolbar() const { return m_brushBar; }
    // The "About template" window (read-only explanation), made on first use.
    QWidget* explanationWindow();

signals:
    // The "home" button: the main window takes the editor's place and size.
    void leaving(const QRect& editorGeometry);
    void toolRequested(TForm2::Tool tool);
    // A brush toolbar button: 1 blur, 2 mosaic, 3 colour (the local brush's modes).
    void brushRequested(int mode);
    // The editor window was closed: the program ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // EditorWindow
    void fillProperties(pellucor::TLayer& layer) override;
    void openLayerMenu(QPoint at) override;
    void wait(int ms) override; // and TemplateLibraryWindow's
    // TemplateLibraryWindow
    std::optional<QString> askName() override;
    QString chooseExportFolder() override;
    QString chooseImportFile() override;
    void designReplaced() override;
    // UndoObserver: an undo step puts back resize and rename settings without telling the panels
    // otherwise.
    void restored() override;
    // FramePanelObserver: reading a category shows the progress panel with the file count as the
    // bar's range.
    void progress(int index, int maximum, bool visible) override;

    void buildTopBar();
    void buildZoomBar();
    void buildStrips();
    void connectPanels();
    void syncViewState();
    void syncPanels();
    void syncUndo();
    void leave();
    void chooseImage();
    void connectPropertiesWindows();
    void buildEffectPanel();
    void buildResizeRenamePanels();
    // The side panel is the one shown, in a visible editor.
    bool panelShown(pellucor::SidePanel panel) const;
    void syncResizeRename();
    void syncFramePanel();
    // A wheel event over a side panel's list; answers whether it scrolled the list.
    bool wheelOverPanelList(QWidget* under, int delta);

    pellucor::EditingController& m_controller;
    pellucor::WheelNotches m_panelNotches;
    pellucor::TemplateLibrary& m_library;
    const pellucor::PhotoList& m_list;
    std::unique_ptr<pellucor::TemplateNameBox> m_nameBox;
    EditorPhotoView* m_view = nullptr;
    PhotoStripView* m_photoStrip = nullptr;
    TemplateStripView* m_templateStrip = nullptr;
    SidePanelHost* m_panels = nullptr;
    TemplateNameDialog* m_nameDialog = nullptr;
    TForm_settext* m_settext = nullptr;
    TForm_setimage* m_setimage = nullptr;
    TextStylePanel* m_styles = nullptr;
    std::unique_ptr<pellucor::EffectPanel> m_effects;
    EffectPanelView* m_effectView = nullptr;
    std::unique_ptr<pellucor::WatermarkPanel> m_watermarks;
    WatermarkPanelView* m_watermarkView = nullptr;
    std::unique_ptr<pellucor::FramePanel> m_frames;
    FramePanelView* m_frameView = nullptr;
    BrushToolbar* m_brushBar = nullptr;
    ResizePanelView* m_resizeView = nullptr;
    RenamePanelView* m_renameView = nullptr;
    QWidget* m_explanation = nullptr;
    QMenu* m_layerMenu = nullptr;
    QMenu* m_functionsMenu = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_templateCaption = nullptr;
    QWidget* m_progressPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_hundred = nullptr;
    QPushButton* m_fit = nullptr;
    TQorButton* m_zoomIn = nullptr;
    TQorButton* m_zoomOut = nullptr;
    TQorButton* m_undo = nullptr;
    TQorButton* m_rebuild = nullptr;
    TQorButton* m_saveTemplate = nullptr;
    TQorButton* m_functions = nullptr;
    std::array<TQorButton*, 5> m_tools{};
    std::array<TQorButton_trun*, 7> m_nav{};
    bool m_layerCommandRan = false;
    // Declared last: they end before anything above goes.
    std::vector<pellucor::ObserverRegistration> m_registrations;
};
