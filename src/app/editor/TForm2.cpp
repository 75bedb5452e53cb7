/*
 * Puts together the editor window and keeps its widgets in step with the editing core. Buttons,
 * menus and strips call the controller or the template library; the answers come back through the
 * observer registrations as changed, progress and viewChanged, and the sync methods copy the
 * core's state into the widgets. An event filter on the whole application sees this window's input
 * before its widgets do, to hold it back during an effect and to give keys to the design first.
 * The frame and watermark panels are built only when their libraries are handed over, and openOn
 * brings the window up on a photo.
 */
#include "app/editor/TForm2.h"

#include "app/adjustments/RenamePanelView.h"
#include "app/adjustments/ResizePanelView.h"
#include "app/editor/BrushToolbar.h"
#include "app/editor/EditorPhotoView.h"
#include "app/editor/EffectPanelView.h"
#include "app/editor/FramePanelView.h"
#include "app/editor/PhotoStripView.h"
#include "app/editor/TForm_setimage.h"
#include "app/editor/TForm_settext.h"
#include "app/editor/TemplateExplanation.h"
#include "app/editor/TemplateNameDialog.h"
#include "app/editor/TemplateStripView.h"
#include "app/editor/TextStylePanel.h"
#include "app/editor/WatermarkPanelView.h"
#include "app/widgets/DialogOwner.h"
#include "app/widgets/SidePanelHost.h"
#include "app/widgets/TQorButton.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/EditorLayout.h"
#include "editor/EffectPanel.h"
#include "editor/FramePanel.h"
#include "editor/TemplateLibrary.h"
#include "editor/WatermarkPanel.h"
#include "layers/TLayer.h"
#include "shell/EventPump.h"
#include "shell/MainWindowLayout.h"
#include "shell/PhotoList.h"
#include "ui/UiPictures.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace pellucor;

namespace {

QPushButton* textButton(QWidget* parent, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,24); border: "
                                    "1px solid rgba(255,255,255,50);"
                                    " border-radius: 13px; padding: 3px 12px; font: 12px 'Liberation Sans'; }"
                                    "QPushButton:hover { background: rgba(255,255,255,46); }"));
    return b;
}

const QString kPictureFilter = QStringLiteral(
    "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.tga *.psd *.ico *.webp *.pcx);;All files (*)");

// The events that eventFilter may hold back. Mouse moves, timers and painting are not among them,
// so they go on while an effect is being made.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TForm2::TForm2(EditingController& controller, TemplateLibrary& library, const PhotoList& list,
               QWidget* parent)
    : QWidget(parent), m_controller(controller), m_library(library), m_list(list) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Pellucor"));
    resize(editorwin::kStartClientSize);
    setMinimumSize(editorwin::kMinimumClientSize);

    EditorEngine& editor = m_controller.editor();
    // The view and the panel host come first because the build steps below put their widgets
    // inside them.
    m_view = new EditorPhotoView(m_controller, this);
    m_panels = new SidePanelHost(this);
    buildTopBar();
    buildZoomBar();
    buildStrips();
    connectPanels();
    connectPropertiesWindows();
    buildEffectPanel();
    buildResizeRenamePanels();

    m_progressPanel = new QWidget(this);
    m_progressPanel->setObjectName(QStringLiteral("progressPanel"));
    m_progressPanel->setStyleSheet(
        QStringLiteral("#progressPanel { background: rgba(30,34,42,220); border-radius: 8px; }"));
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(16, 16, 228, 14);
    m_progressPanel->resize(260, 46);
    m_progressPanel->hide();

    m_layerMenu = new QMenu(this);
    m_layerMenu->addAction(QStringLiteral("Remove"), this, [this] {
        m_layerCommandRan = true;
        m_controller.removeCurrentLayer();
    });
    m_layerMenu->addAction(QStringLiteral("Clone"), this, [this] {
        m_layerCommandRan = true;
        m_controller.cloneCurrentLayer();
    });
    // A menu closed without a command leaves the right press that opened it unfinished; the
    // click that closed it finishes it (Qt may or may not pass that click on to the view).
    connect(m_layerMenu, &QMenu::aboutToHide, this, [this] {
        // Qt announces the hiding before it triggers the chosen action. Waiting for the next turn
        // of the event loop lets Remove or Clone, or the closing click, go first, so
        // layerMenuPending is asked only after them.
        QTimer::singleShot(0, this, [this] {
            if (!m_controller.layerMenuPending()) return;
            const QPoint at = m_view->mapFromGlobal(QCursor::pos());
            m_controller.mousePress(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        });
    });
    m_nameBox = std::make_unique<TemplateNameBox>(m_library.folder(), editor.prompts());
    m_nameDialog = new TemplateNameDialog(*m_nameBox, this);

    // Registered only now that the widgets exist: the callbacks reach m_progress, m_view and the
    // panels without a null check.
    m_registrations.push_back(editor.addObserver(*this));
    m_registrations.push_back(m_controller.addWindow(*this));
    m_registrations.push_back(m_library.addWindow(*this));
    m_registrations.push_back(m_controller.undo().addObserver(*this));
    qApp->installEventFilter(this);
    syncViewState();
    syncPanels();
    syncUndo();
}

TForm2::~TForm2() {
    // Filter and registrations go before anything else is torn down, so no event or callback
    // reaches members and child widgets that are being destroyed.
    qApp->removeEventFilter(this);
    m_registrations.clear();
}

void TForm2::openLayerMenu(QPoint at) {
    m_layerCommandRan = false;
    m_layerMenu->popup(m_view->mapToGlobal(at));
}

void TForm2::wait(int ms) {
    EventPump::waitWithoutInput(ms);
}

std::optional<QString> TForm2::askName() {
    return m_nameDialog->ask();
}

// A cancelled dialog gives an empty string.
QString TForm2::chooseExportFolder() {
    return QFileDialog::getExistingDirectory(dialogOwner(this), TemplateLibrary::exportFolderTitle());
}

QString TForm2::chooseImportFile() {
    return QFileDialog::getOpenFileName(dialogOwner(this), QString(), QString(),
                                        TemplateLibrary::importFilter());
}

void TForm2::designReplaced() {
    m_controller.designReplaced();
}

std::optional<QString> TForm2::askSavePath(const QString& initialPath) {
    return QFileDialog::getSaveFileName(dialogOwner(this), QStringLiteral("Save this photo"), initialPath,
                                        kPictureFilter);
}

void TForm2::buildTopBar() {
    m_nav = TQorButton_trun::navigationButtons(this);
    for (int i = 0; i < 7; ++i) {
        TQorButton_trun* b = m_nav[std::size_t(i)];
        // Button 0 leaves the editor; buttons 1 to 6 stand for the panels 0 to 5, so button 3
        // shows SidePanel(2). syncPanels uses the same shift to press the button down.
        connect(b, &TQorButton::clicked, this, [this, i] {
            if (i == 0) {
                leave();
                return;
            }
            m_controller.showPanel(SidePanel(i - 1), true);
            syncPanels();
        });
    }
    // The pictures, the hints and the Tool enum share one order, since the index is cast to Tool
    // when a button is clicked; a new tool has to take the same place in all three.
    static const char* toolPictures[] = {"top_crop", "top_rotate", "top_exif", "top_update", "btn_run"};
    static const char* toolHints[] = {"Crop", "Rotate", "EXIF", "Check update", "Run"};
    for (int i = 0; i < 5; ++i) {
        m_tools[std::size_t(i)] = TQorButton::withPicture(this, toolPictures[i], toolHints[i]);
        connect(m_tools[std::size_t(i)], &TQorButton::clicked, this, [this, i] {
            if (Tool(i) == Tool::Run) m_controller.closePropertiesWindows();
            emit toolRequested(Tool(i));
        });
    }
    m_undo = TQorButton::withPicture(this, "top_undo", "Undo");
    m_rebuild = TQorButton::withPicture(this, "top_rebuild", "Reset design");
    connect(m_undo, &TQorButton::clicked, this, [this] { m_controller.undoStep(); });
    connect(m_rebuild, &TQorButton::clicked, this, [this] { m_controller.resetDesign(); });
}

void TForm2::buildZoomBar() {
    m_zoomOut = TQorButton::withPicture(this, "top_zoom_out", "Zoom out");
    m_zoomIn = TQorButton::withPicture(this, "top_zoom_in", "Zoom in");
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setStyleSheet(QStringLiteral("color: white; font: bold 13px 'Liberation Sans';"));
    m_hundred = textButton(this, QStringLiteral("100 %"));
    m_fit = textButton(this, QStringLiteral("Fit"));
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_pathLabel->setStyleSheet(QStringLiteral("color: rgb(220,224,232); font: 12px 'Liberation Sans';"));
    connect(m_zoomIn, &TQorButton::clicked, this, [this] { m_controller.zoomIn(); });
    connect(m_zoomOut, &TQorButton::clicked, this, [this] { m_controller.zoomOut(); });
    connect(m_hundred, &QPushButton::clicked, this, [this] { m_controller.zoom100(); });
    connect(m_fit, &QPushButton::clicked, this, [this] { m_controller.zoomFit(); });
}

void TForm2::buildStrips() {
    m_photoStrip = new PhotoStripView(m_controller, m_list, this);
    m_templateStrip = new TemplateStripView(m_library, this);
    m_templateCaption = new QLabel(m_library.caption(), this);
    m_templateCaption->setObjectName(QStringLiteral("templateCaption"));
    m_templateCaption->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    m_templateCaption->setStyleSheet(QStringLiteral(
        "color: white; background: rgb(44,49,60); font: 12px 'Liberation Sans'; padding-right: 6px;"));
    m_saveTemplate = TQorButton::withPicture(this, "strip_save", "Save as template");
    m_functions = TQorButton::withPicture(this, "strip_functions", "Template functions");
    m_functionsMenu = new QMenu(this);
    m_functionsMenu->addAction(QStringLiteral("Export"), this, [this] { m_library.exportSelected(); });
    // Import, like Save as template, refreshes caption and strip itself; a new command that
    // changes the library needs the same two lines.
    m_functionsMenu->addAction(QStringLiteral("Import"), this, [this] {
        m_library.importTemplate();
        m_templateCaption->setText(m_library.caption());
        m_templateStrip->update();
    });
    m_functionsMenu->addAction(QStringLiteral("About template"), this, [this] {
        // The cast holds because explanationWindow creates nothing but a TemplateExplanation.
        static_cast<TemplateExplanation*>(explanationWindow())->showCentred();
    });
    connect(m_saveTemplate, &TQorButton::clicked, this, [this] {
        m_library.saveCurrentDesign();
        m_templateCaption->setText(m_library.caption());
        m_templateStrip->update();
    });
    connect(m_functions, &TQorButton::clicked, this,
            [this] { m_functionsMenu->popup(m_functions->mapToGlobal(QPoint(0, 20))); });
    connect(m_templateStrip, &TemplateStripView::libraryChanged, this,
            [this] { m_templateCaption->setText(m_library.caption()); });
}

void TForm2::connectPanels() {
    connect(m_panels->addTextButton, &TQorButton::clicked, this, [this] { m_controller.addTextLayer(); });
    connect(m_panels->infoTextButton, &TQorButton::clicked, this,
            [this] { m_controller.addInfoTextLayer(); });
    connect(m_panels->addImageButton, &TQorButton::clicked, this, &TForm2::chooseImage);
    // The tooltip is the symbol that gets inserted, so changing a button's hint changes the text
    // it types. m_settext is created after this step and is read only on the click.
    for (TQorButton* b : m_panels->symbolButtons)
        connect(b, &TQorButton::clicked, this, [this, b] { m_settext->insertSymbol(b->toolTip()); });
}

void TForm2::connectPropertiesWindows() {
    m_settext = new TForm_settext(m_controller, this);
    m_setimage = new TForm_setimage(m_controller, this);
    m_styles = new TextStylePanel(m_controller, m_panels->contentArea(SidePanel::Text));
    m_panels->contentArea(SidePanel::Text)->layout()->addWidget(m_styles);
    connect(m_styles, &TextStylePanel::effectChosen, m_settext, [this] { m_settext->showEffectPanel(); });
}

// Shows the properties window that fits the layer's kind and hides the other first, so the two are
// not open together.
void TForm2::fillProperties(TLayer& layer) {
    if (layer.isTextKind()) {
        m_setimage->hide();
        m_settext->showFor();
    } else {
        m_settext->hide();
        m_setimage->showFor();
    }
}

void TForm2::layerRotated(int angle) {
    if (m_controller.propertiesWindow() == PropertiesWindow::Text) m_settext->RotateBack(angle);
    if (m_controller.propertiesWindow() == PropertiesWindow::Image) m_setimage->RotateBack(angle);
}

void TForm2::fontSized(int size) {
    if (m_controller.propertiesWindow() == PropertiesWindow::Text) m_settext->FontSizeBack(size);
}

void TForm2::buildEffectPanel() {
    // The panel model has to exist before the view that is built over it. The brush bar is a child
    // of the photo view, so its 12, 12 is measured from that view's corner, and it stays hidden
    // until syncPanels finds the effect panel in view.
    m_effects =
        std::make_unique<EffectPanel>(m_controller.editor(), m_controller.undo(), m_controller.panels());
    m_effectView = new EffectPanelView(*m_effects, m_controller.editor(), m_list,
                                       m_panels->contentArea(SidePanel::Effect));
    m_panels->contentArea(SidePanel::Effect)->layout()->addWidget(m_effectView);
    m_brushBar = new BrushToolbar(m_view);
    connect(m_brushBar, &BrushToolbar::brushRequested, this, &TForm2::brushRequested);
    m_brushBar->move(12, 12);
    m_brushBar->hide();
}

// --- Resize and rename panels ---

void TForm2::buildResizeRenamePanels() {
    EditorEngine& editor = m_controller.editor();
    m_resizeView = new ResizePanelView(editor, m_panels->contentArea(SidePanel::Resize));
    m_panels->contentArea(SidePanel::Resize)->layout()->addWidget(m_resizeView);
    m_renameView = new RenamePanelView(editor, m_panels->contentArea(SidePanel::Rename));
    m_panels->contentArea(SidePanel::Rename)->layout()->addWidget(m_renameView);
}

void TForm2::restored() {
    syncResizeRename();
}

// True only when the user can see the panel: which panel is current and whether panels are shown
// are asked separately, and isVisible is false until the window is shown, so the syncs in the
// constructor treat each panel as hidden.
bool TForm2::panelShown(SidePanel panel) const {
    return m_controller.panelsVisible() && m_controller.panel() == panel && isVisible();
}

void TForm2::syncResizeRename() {
    m_resizeView->sync(panelShown(SidePanel::Resize));
    m_renameView->sync(panelShown(SidePanel::Rename));
}

void TForm2::setWatermarkLibrary(const WatermarkLibrary& library) {
    // The first call builds the panel. A later call does not look at its argument and only tells
    // the view that the library changed, so it has to mean the same library with new contents.
    if (m_watermarkView) {
        m_watermarkView->libraryChanged();
        return;
    }
    m_watermarks = std::make_unique<WatermarkPanel>(m_controller, library);
    m_watermarkView = new WatermarkPanelView(*m_watermarks, m_panels->contentArea(SidePanel::Image));
    m_panels->contentArea(SidePanel::Image)->layout()->addWidget(m_watermarkView);
}

// --- Frame panel ---

void TForm2::setFrameLibrary(const QString& programFolder) {
    // Only the first folder counts; a later call changes nothing.
    if (m_frames) return;
    m_frames = std::make_unique<FramePanel>(m_controller.editor(), m_controller.undo(), programFolder);
    m_registrations.push_back(m_frames->addObserver(*this));
    m_frameView = new FramePanelView(*m_frames, m_panels->contentArea(SidePanel::Frame));
    m_panels->contentArea(SidePanel::Frame)->layout()->addWidget(m_frameView);
    syncFramePanel();
}

void TForm2::progress(int index, int maximum, bool visible) {
    // The maximum has to be set before the value, as QProgressBar ignores a value outside its
    // range: with the old maximum 100, index 150 of 240 would be dropped.
    m_progress->setMaximum(maximum);
    progress(index, visible);
}

void TForm2::syncFramePanel() {
    // There is no view until setFrameLibrary, but syncPanels runs from the constructor on. A
    // hidden panel gets only sync, so its frames are not read before they are needed.
    if (!m_frameView) return;
    if (panelShown(SidePanel::Frame))
        m_frameView->showing();
    else
        m_frameView->sync();
}

QWidget* TForm2::explanationWindow() {
    if (!m_explanation) m_explanation = new TemplateExplanation(this);
    return m_explanation;
}

void TForm2::chooseImage() {
    const QString path = QFileDialog::getOpenFileName(dialogOwner(this), QStringLiteral("Add image"),
                                                      QString(), kPictureFilter);
    if (path.isEmpty()) return;
    m_controller.addImageLayer(path);
}

void TForm2::openOn(SidePanel panel, const QString& path) {
    EditorEngine& editor = m_controller.editor();
    // A negative answer from indexOfPath becomes photo 0.
    editor.currentPhotoIndex = std::max(0, m_list.indexOfPath(path));
    editor.view().Scale = 1.0;
    editor.zoomChanged();
    m_controller.opened();
    // The effect and frame panels are switched to only after show(): panelShown is false for a
    // hidden window, so a sync made earlier would not call showing() on their views. The other
    // panels are set before, so the window appears with the right one.
    const bool showFirst = panel == SidePanel::Effect || panel == SidePanel::Frame;
    if (showFirst) m_effects->markOutdated();
    if (!showFirst) m_controller.showPanel(panel, false);
    // Centres by the client area: a screen area centred at (960, 540) and a window of 1200 by 800,
    // whose rect centre is (599, 399), give the position (361, 141).
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    if (showFirst) m_controller.showPanel(panel, false);
    editor.showpic(path);
    m_controller.activated();
    syncPanels();
    syncViewState();
    m_photoStrip->update();
}

void TForm2::FindTemplate() {
    m_library.list();
    m_templateCaption->setText(m_library.caption());
    m_templateStrip->update();
}

void TForm2::leave() {
    m_controller.leaveEditor();
    // The signal goes out before hide(), so a directly connected receiver runs while this window
    // is still on screen and gets the place it stands at.
    emit leaving(geometry());
    hide();
}

// --- Core state on screen ---

void TForm2::changed(EditorChange what) {
    switch (what) {
    case EditorChange::ViewState:
        syncViewState();
        break;
    case EditorChange::Panel:
        syncPanels();
        break;
    case EditorChange::UndoAvailability:
        syncUndo();
        break;
    case EditorChange::PhotoStrip:
        m_photoStrip->update();
        // The cursor is set at this change alone, so a start or end of busy() shows only when a
        // PhotoStrip change is reported.
        setCursor(m_controller.busy() ? Qt::WaitCursor : Qt::ArrowCursor);
        break;
    case EditorChange::CurrentLayer:
    case EditorChange::Design:
        // The photo view repaints what viewChanged names.
        syncPanels();
        break;
    }
}

void TForm2::progress(int value, bool visible) {
    m_progress->setValue(value);
    if (visible != m_progressPanel->isVisible()) {
        m_progressPanel->setVisible(visible);
        if (visible) m_progressPanel->raise();
    }
    // Long work on this thread (an effect on a large photo) still shows its progress.
    if (visible) m_progressPanel->repaint();
}

void TForm2::viewChanged(const QRect& photoRect) {
    m_view->photoChanged(photoRect);
    if (m_frameView) m_frameView->followDesign();
}

void TForm2::syncViewState() {
    const EditorViewState& s = m_controller.editor().viewState();
    m_zoomLabel->setText(s.zoomLabel);
    m_hundred->setVisible(s.hundredButtonVisible);
    m_fit->setVisible(s.fitButtonVisible);
    m_pathLabel->setText(s.pathLabel);
    // The resize panel's output size is part of the view state.
    if (m_resizeView) m_resizeView->sync(panelShown(SidePanel::Resize));
}

void TForm2::syncPanels() {
    const PropertiesWindow shown = m_controller.propertiesWindow();
    // This method only hides the properties windows; opening them is left to fillProperties, which
    // knows the layer.
    if (shown != PropertiesWindow::Text && m_settext->isVisible()) m_settext->hide();
    if (shown != PropertiesWindow::Image && m_setimage->isVisible()) m_setimage->hide();
    m_styles->refresh();
    m_panels->showPanel(m_controller.panel());
    const bool effects = panelShown(SidePanel::Effect);
    m_brushBar->setVisible(effects);
    if (effects) m_effectView->showing();
    m_effectView->sync();
    syncResizeRename();
    syncFramePanel();
    // The host is shown last, when its contents already match the current panel.
    m_panels->setVisible(m_controller.panelsVisible());
    // Button 0 is skipped, as it stands for no panel; panel 2 presses down button 3, and hidden
    // panels leave all six up.
    for (int i = 1; i < 7; ++i)
        m_nav[std::size_t(i)]->setDown(m_controller.panelsVisible() && int(m_controller.panel()) == i - 1);
}

void TForm2::syncUndo() {
    m_undo->setEnabled(m_controller.undo().undoEnabled());
    m_rebuild->setEnabled(m_controller.undo().resetEnabled());
}

// --- Window events ---

void TForm2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(mainwin::kBackground));
    const editorwin::Layout l = editorwin::layout(size());
    p.fillRect(l.topBar, QColor(44, 49, 60));
    // QRect::bottom() is the last row inside the rectangle, so for a bar of rows 0 to 47 the light
    // line lies on row 47, within the bar.
    p.fillRect(QRect(0, l.topBar.bottom(), width(), 1), QColor(255, 255, 255, 28));
}

void TForm2::resizeEvent(QResizeEvent*) {
    const editorwin::Layout l = editorwin::layout(size());
    m_view->setGeometry(l.photoView);
    m_pathLabel->setGeometry(l.pathLabel);
    m_panels->setGeometry(l.sidePanel);
    m_photoStrip->setGeometry(l.photoStrip);
    m_templateStrip->setGeometry(l.templateStrip);
    m_templateCaption->setGeometry(l.templateCaption);
    const int by = l.templateButtons.top() + (l.templateButtons.height() - m_saveTemplate->height()) / 2;
    m_saveTemplate->move(l.templateButtons.left() + 4, by);
    m_functions->move(m_saveTemplate->x() + m_saveTemplate->width() + 6, by);

    // Tools from the right edge leftwards: update, EXIF, rotate, crop; then rebuild and undo; then Run.
    int x = width() - mainwin::kTopButtonGap;
    // x is the right edge still free. From x = 1000 a button 32 wide goes to 968, and a gap of 18
    // leaves x = 950 for the next one, so the order of the calls is the order on screen from right
    // to left.
    auto place = [&](QWidget* w, int gapAfter) {
        x -= w->width();
        w->move(x, (l.topBar.height() - w->height()) / 2);
        x -= gapAfter;
    };
    place(toolButton(Tool::Update), mainwin::kTopButtonGap);
    place(toolButton(Tool::Exif), mainwin::kTopButtonGap);
    place(toolButton(Tool::Rotate), mainwin::kTopButtonGap);
    place(toolButton(Tool::Crop), 18);
    place(m_rebuild, mainwin::kTopButtonGap);
    place(m_undo, 18);
    place(toolButton(Tool::Run), 0);

    const int zy = l.zoomBar.top() + (l.zoomBar.height() - m_zoomIn->height()) / 2;
    m_zoomOut->move(l.zoomBar.left(), zy);
    m_zoomLabel->setGeometry(m_zoomOut->x() + m_zoomOut->width(), zy, 70, m_zoomIn->height());
    m_zoomIn->move(m_zoomLabel->x() + m_zoomLabel->width(), zy);
    // Both buttons get the same left edge, since syncViewState's two flags decide which is seen.
    // adjustSize comes first because the vertical centring uses the height it sets.
    for (QPushButton* b : {m_hundred, m_fit}) {
        b->adjustSize();
        b->move(m_zoomIn->x() + m_zoomIn->width() + 10,
                l.zoomBar.top() + (l.zoomBar.height() - b->height()) / 2);
    }
    m_progressPanel->move(l.photoView.center() - m_progressPanel->rect().center());
}

void TForm2::closeEvent(QCloseEvent* e) {
    // A running job still uses this window and its core, so closing is refused until it ends;
    // closed is emitted only for a close that is accepted.
    if (BusyGuard::anyHeld() || (m_effects && m_effects->busy())) {
        e->ignore();
        return;
    }
    e->accept();
    emit closed();
}

void TForm2::changeEvent(QEvent* e) {
    // The event comes both when the window gains and when it loses activation; only the gain is
    // passed on.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_controller.activated();
    QWidget::changeEvent(e);
}

// Answers whether the wheel was used. False, for a panel without such a list or a pointer that is
// over no scroll area, lets the event go on to the widget itself.
bool TForm2::wheelOverPanelList(QWidget* under, int delta) {
    // The side panels' lists (text styles, image watermarks, effects, frames) scroll by the same
    // step per notch as the strips, whatever the list's own scroll area would take.
    switch (m_controller.panel()) {
    case SidePanel::Text:
    case SidePanel::Image:
    case SidePanel::Effect:
    case SidePanel::Frame:
        break;
    default:
        return false;
    }
    QAbstractScrollArea* list = nullptr;
    // Climbs from the widget under the pointer to the panel host and stops at the first scroll
    // area, so a list inside another one gets the wheel.
    for (QWidget* p = under; p && p != m_panels; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            list = area;
            break;
        }
    if (!list) return false;
    QScrollBar* bar = list->verticalScrollBar();
    // setValue keeps the bar within its range, so a step past the end just stops there. The event
    // still counts as used, and nothing behind the list scrolls instead.
    m_panelNotches.addNotches(
        delta, [bar](int notch) { bar->setValue(bar->value() + EditingController::wheelScrollStep(notch)); });
    return true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    // False lets an event go on, true swallows it. The filter sees events of objects all over the
    // program, so those of other windows are let through first: a properties window is a window of
    // its own and handles its Ctrl+Z itself.
    if (!isUserInput(e->type()) || !isVisible()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // While an effect is made the design must not change under it: input reaches only the effect
    // buttons, whose clicks are refused and only come up again.
    if (m_effects && m_effects->busy() && !m_effectView->isEffectButton(w)) return true;
    if (e->type() == QEvent::Wheel && m_panels->isAncestorOf(w))
        return wheelOverPanelList(w, static_cast<QWheelEvent*>(e)->angleDelta().y());
    // The editor sees keys before its controls: Ctrl+Z, Delete and the arrows act on the design
    // even while a field of a panel has the focus.
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    // A key the controller uses stops here; for any other the result is false and the focused
    // control gets it.
    return m_controller.keyPress(key->key(), key->modifiers());
}
