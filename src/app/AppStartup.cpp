#include "app/AppStartup.h"

#include "adjustments/ExifView.h"
#include "app/adjustments/TForm_Effect.h"
#include "app/adjustments/TForm_Rotate.h"
#include "app/adjustments/TForm_crop.h"
#include "app/adjustments/TForm_exif.h"
#include "app/batch/TForm_Network.h"
#include "app/batch/TRUN_FORM.h"
#include "app/editor/TForm2.h"
#include "app/periphery/TAboutForm.h"
#include "app/periphery/THelpForm.h"
#include "app/periphery/UpdateRunner.h"
#include "app/shell/FileProperties.h"
#include "app/shell/PhotoAdding.h"
#include "app/shell/PhotoListView.h"
#include "app/shell/PointerHook.h"
#include "app/shell/TLoadingForm.h"
#include "app/shell/TSplashForm.h"
#include "app/shell/TWaterMark.h"
#include "app/shell/TWelcomeForm.h"
#include "app/widgets/DialogOwner.h"
#include "app/widgets/ProgramStyle.h"
#include "app/widgets/TQorButton.h"
#include "batch/MemoryBudget.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateLibrary.h"
#include "periphery/InstallationConfig.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "shell/AddPhotos.h"
#include "shell/DailyUpdateTrigger.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "shell/ScratchFolder.h"
#include "shell/Settings.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <malloc.h>

using namespace pellucor;

namespace {

void centreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

bool canPlaceWindows() {
    // Wayland compositors place windows themselves; a program's positions are ignored there.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

AppStartup::AppStartup(QObject* parent) : QObject(parent) {}

AppStartup::~AppStartup() {
    if (m_update) m_update->wait();
    // Windows go before the list they show.
    for (auto& w : m_welcome)
        w.reset();
    m_about.reset();
    m_help.reset();
    m_loading.reset();
    m_splash.reset();
    // The editor's window, controller and library go before its core, all before the list.
    m_run.reset();
    m_network.reset();
    m_form2.reset();
    m_controller.reset();
    m_templates.reset();
    m_editor.reset();
    m_main.reset();
    if (m_list) m_list->waitForThumbnails();
    m_list.reset();
}

void AppStartup::setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("pellucor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellucor"));
    QApplication::setDesktopFileName(QStringLiteral("pellucor"));
    // The program ends when the main window or a welcome window's close button says so, not
    // when the last window happens to close (between the welcome window and the editor none is
    // visible for a moment).
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, message box and dialog in the one dark look of the program.
    applyProgramStyle();
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(uiPicture(QStringLiteral("icon_%1").arg(s))));
    QApplication::setWindowIcon(icon);
}

void AppStartup::create() {
    if (m_main) return;
    if (!m_foldersGiven) m_folders = resolveFolders();
    m_links = readLinks(installationConfigPath(m_folders.programFolder));
    m_hook = std::make_unique<PointerHook>();
    m_list = std::make_unique<PhotoList>();
    m_main = std::make_unique<TWaterMark>();
    m_prompts.setParent(m_main.get());
    m_view = new PhotoListView(*m_list, m_main.get());
    m_main->setListArea(m_view, m_view->scrollBar());
    m_adding = new PhotoAdding(*m_list, *m_main, *m_view, m_folders);
    m_update =
        new UpdateRunner(m_prompts, readUpdateServer(installationConfigPath(m_folders.programFolder)), this);
    // The add buttons wait for the watermark library.
    m_main->setAddButtonsEnabled(false);
    wireMainWindow();
    m_editor = std::make_unique<EditorEngine>(&m_prompts);
    m_editor->photoList = m_list.get();
    m_controller = std::make_unique<EditingController>(*m_editor);
    m_controller->followPhotoList(*m_list);
    m_templates =
        std::make_unique<TemplateLibrary>(*m_editor, m_folders.dataFolder + QStringLiteral("Template/"));
    // A template whose pictures alone would take more than the batch may is refused at its click.
    m_templates->pictureBudget = MemoryBudget::machineDefault();
    m_form2 = std::make_unique<TForm2>(*m_controller, *m_templates, *m_list);
    m_form2->setFrameLibrary(m_folders.programFolder);
    wireEditor();

    m_splash = std::make_unique<TSplashForm>(m_folders.programFolder + QStringLiteral("App_date.dat"));
    m_loading =
        std::make_unique<TLoadingForm>(m_library, m_folders.programFolder + QStringLiteral("Example/"));
    m_about = std::make_unique<TAboutForm>(m_links.product, m_main.get());
    std::array<QUrl, 9> topics;
    for (int k = 0; k < 9; ++k)
        topics[std::size_t(k)] = helpTopicUrl(m_links, k + 1, m_folders.programFolder);
    m_help = std::make_unique<THelpForm>(topics, m_main.get());
    for (int v = 0; v < 4; ++v) {
        m_welcome[std::size_t(v)] = std::make_unique<TWelcomeForm>(v);
        wireWelcome(m_welcome[std::size_t(v)].get());
    }
    m_form2->setWatermarkLibrary(m_library);
    connect(m_loading.get(), &TLoadingForm::libraryReady, this, [this] {
        m_main->setAddButtonsEnabled(true);
        m_form2->setWatermarkLibrary(m_library); // the grid's height follows the entries
    });
}

void AppStartup::wireMainWindow() {
    TWaterMark* w = m_main.get();
    connect(w, &TWaterMark::addImagesClicked, this, [this] { m_adding->ADD_IMAGEClick(m_main.get()); });
    connect(w, &TWaterMark::addFolderClicked, this, [this] { m_adding->ADD_FOLDERClick(m_main.get()); });
    connect(w, &TWaterMark::filesDropped, this, [this](const QStringList& c) { m_adding->addDropped(c); });
    auto remove = [this] {
        if (m_list->selection().isEmpty()) return;
        TQorButton* b = m_main->bottomButtons[2];
        b->setEnabled(false);
        m_list->removeSelected();
        b->setEnabled(true);
        m_adding->showListState();
    };
    auto clear = [this] {
        m_list->clear();
        m_adding->showListState();
    };
    connect(w, &TWaterMark::removeClicked, this, remove);
    connect(m_view, &PhotoListView::removeRequested, this, remove);
    connect(w, &TWaterMark::clearClicked, this, clear);
    connect(m_view, &PhotoListView::clearRequested, this, clear);
    connect(m_view, &PhotoListView::openRequested, this, &AppStartup::openSelected);
    connect(m_view, &PhotoListView::propertiesRequested, this, &AppStartup::showSelectedProperties);
    connect(w, &TWaterMark::navigationClicked, this, [this](TWaterMark::Panel p) { openEditor(int(p)); });
    connect(w, &TWaterMark::helpClicked, this, &AppStartup::helpbuttonClick);
    connect(w, &TWaterMark::aboutChosen, this, &AppStartup::About1Click);
    connect(w, &TWaterMark::updateClicked, this, [this] { m_update->CheckNew(false); });
    connect(w, &TWaterMark::productOverviewChosen, this, [this] { openLink(m_links.product); });
    connect(w, &TWaterMark::supportChosen, this, [this] { openLink(m_links.support); });
    connect(w, &TWaterMark::shareClicked, this, [this](int i) { openLink(m_links.share[std::size_t(i)]); });
    applyLinks(m_links);
    connect(w, &TWaterMark::closing, this, [this] {
        emptyScratchFolder(m_folders.dataFolder);
        QApplication::quit();
    });
}

void AppStartup::applyLinks(const Links& links) {
    m_links = links;
    m_main->setLinkAvailable(QStringLiteral("overview"), !m_links.product.isEmpty());
    m_main->setLinkAvailable(QStringLiteral("support"), !m_links.support.isEmpty());
    std::array<bool, 4> share{};
    for (std::size_t i = 0; i < 4; ++i)
        share[i] = !m_links.share[i].isEmpty();
    m_main->setShareAvailable(share);
}

void AppStartup::wireWelcome(TWelcomeForm* w) {
    connect(w, &TWelcomeForm::addImagesClicked, this, [this, w] { welcomeAdd(w, false); });
    connect(w, &TWelcomeForm::addFolderClicked, this, [this, w] { welcomeAdd(w, true); });
    connect(w, &TWelcomeForm::filesDropped, this, [this, w](const QStringList& c) {
        m_adding->addDropped(c);
        welcomeAdded(w);
    });
    connect(w, &TWelcomeForm::menuClicked, this, [this, w] { m_main->popupMenuBelow(w->menuButton()); });
    connect(w, &TWelcomeForm::closeClicked, this, [this, w] {
        w->close();
        emptyScratchFolder(m_folders.dataFolder);
        QApplication::quit();
    });
}

void AppStartup::welcomeAdd(TWelcomeForm* w, bool folder) {
    if (folder)
        m_adding->ADD_FOLDERClick(w);
    else
        m_adding->ADD_IMAGEClick(w);
    welcomeAdded(w);
}

void AppStartup::welcomeAdded(TWelcomeForm* w) {
    if (m_list->count() == 0) return; // cancelled, or nothing could be added: the welcome stays
    // Every thumbnail first, so the editor opens on a complete strip. The welcome window stays
    // where it is while they are made, with the wait cursor over it, and goes once the editor is
    // up: the main window has no part in this and never flashes up.
    FormShow();
    w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every photo has its thumbnail (a failed one holds its frame): checked every 10 ms while the
    // window keeps painting; clicks wait.
    auto allMade = [this] {
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->at(i).thumbnail.isNull()) return false;
        return true;
    };
    while (!allMade()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(10);
    }
    QApplication::restoreOverrideCursor();
    // Straight from a welcome window nothing is selected yet: the first photo is the sample.
    if (m_list->selection().isEmpty()) m_list->setSelection({0});
    openEditor(int(TWaterMark::Panel::Text));
    w->close();
    w->setEnabled(true);
}

void AppStartup::wireEditor() {
    TForm2* f = m_form2.get();
    connect(f, &TForm2::leaving, this, &AppStartup::editorLeft);
    connect(f, &TForm2::closed, this, [this] { m_main->close(); });
    connect(f, &TForm2::toolRequested, this, [this](TForm2::Tool tool) { openTool(int(tool)); });
    connect(f, &TForm2::brushRequested, this, [this](int mode) {
        ToolHost host{[this] {
            m_controller->undo().setUndoEnabled(true);
            m_controller->undo().setResetEnabled(true);
        }};
        TForm_Effect brush(*m_editor, *m_list, m_folders.dataFolder, m_folders.programFolder, host,
                           dialogOwner(m_form2.get()));
        brush.showFor(BrushMode(mode), m_editor->currentPhotoIndex);
    });
    m_exifView = std::make_unique<ExifView>(
        m_prompts, [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
    // Passwords stored in the older scrambled form are read when the installation gives the key.
    m_network = std::make_unique<TForm_Network>(
        settings::filePath(m_folders.dataFolder), SecretStore(),
        readLegacyPasswordKey(installationConfigPath(m_folders.programFolder)), m_prompts, f);
    m_run = std::make_unique<TRUN_FORM>(*m_editor, *m_list, m_folders, m_prompts);
    m_run->setNetworkForm(m_network.get());
    m_run->setExifView(m_exifView.get());
}

void AppStartup::openTool(int tool) {
    switch (TForm2::Tool(tool)) {
    case TForm2::Tool::Update:
        m_update->CheckNew(false);
        break;
    case TForm2::Tool::Exif: {
        TForm_exif exif(*m_exifView, dialogOwner(m_form2.get()));
        exif.ReadParameters(m_editor->loadedPath());
        break;
    }
    case TForm2::Tool::Run: {
        // The batch window is modal with the editor hidden; the editor comes back afterwards.
        m_network->setCentreOn(m_run.get());
        const QRect place = m_form2->geometry();
        m_form2->hide();
        m_run->exec();
        // The run's photos are gone; the heap keeps their memory (main() asks it to, for the
        // workers' sake) until it is handed back here.
        malloc_trim(0);
        m_network->setCentreOn(nullptr);
        if (canPlaceWindows()) m_form2->setGeometry(place);
        m_form2->show();
        break;
    }
    case TForm2::Tool::Crop:
    case TForm2::Tool::Rotate: {
        ToolHost host{[this] {
            m_controller->undo().setUndoEnabled(true);
            m_controller->undo().setResetEnabled(true);
        }};
        if (TForm2::Tool(tool) == TForm2::Tool::Crop) {
            TForm_crop crop(*m_editor, host, dialogOwner(m_form2.get()));
            crop.showFor();
        } else {
            TForm_Rotate rotate(*m_editor, host, dialogOwner(m_form2.get()));
            rotate.showFor();
        }
        break;
    }
    }
}

void AppStartup::openEditor(int navigationPanel) {
    m_main->releaseNavigation();
    if (navigationPanel <= int(TWaterMark::Panel::Home) || m_list->count() == 0) return;
    const QList<int>& selection = m_list->selection();
    if (selection.isEmpty()) return;
    const QString path = m_list->at(selection.last()).path;
    m_form2->openOn(SidePanel(navigationPanel - int(TWaterMark::Panel::Text)), path);
    m_main->hide();
}

void AppStartup::editorLeft(const QRect& geometry) {
    // What the editor's earlier photos and tools took and freed goes back to the system.
    malloc_trim(0);
    if (canPlaceWindows()) m_main->setGeometry(geometry);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
    m_form2->FindTemplate();
}

void AppStartup::start(const QStringList& paths) {
    create();
    m_pendingPaths = paths;
    connect(m_loading.get(), &TLoadingForm::finished, this, [this] {
        if (m_splash->hasPicture())
            m_splash->fadeOutSoon();
        else
            QTimer::singleShot(200, this, [this] { Timer1Timer(); });
    });
    connect(m_splash.get(), &TSplashForm::fadedIn, this, &AppStartup::showLoading);
    connect(m_splash.get(), &TSplashForm::cannotBeShown, this, [this](const QString& reason) {
        m_prompts.message(QStringLiteral("The splash window cannot be shown: ") + reason,
                          Prompts::Icon::Error);
        showLoading(); // start-up goes on
    });
    connect(m_splash.get(), &TSplashForm::finished, this,
            [this] { QTimer::singleShot(200, this, [this] { Timer1Timer(); }); });
    if (m_splash->hasPicture()) {
        m_splash->start();
    } else {
        // No splash picture: nothing to show for it; start-up goes on.
        showLoading();
    }
    QTimer::singleShot(0, this, &AppStartup::firstWindowShown);
}

void AppStartup::showLoading() {
    TLoadingForm* l = m_loading.get();
    if (m_splash->isVisible() && canPlaceWindows()) {
        l->move(m_splash->pos() + QPoint(SplashFade::kLoadingOffsetX, SplashFade::kLoadingOffsetY));
    } else if (m_splash->isVisible()) {
        l->winId();
        if (l->windowHandle() && m_splash->windowHandle())
            l->windowHandle()->setTransientParent(m_splash->windowHandle());
    } else {
        centreOnScreen(l);
    }
    l->setWindowModality(Qt::ApplicationModal);
    l->show();
    l->raise();
}

void AppStartup::FormShow() {
    centreOnScreen(m_main.get());
    if (m_shownBefore) return;
    m_shownBefore = true;
    // A settings file that is no settings file (a link to a device, a huge file) was not read: the
    // program runs on the defaults, and the first setting saved replaces the file.
    const QString settingsFile = settings::filePath(m_folders.dataFolder);
    if (const QString why = IniFile(settingsFile).refusal(); !why.isEmpty())
        m_prompts.message(
            QStringLiteral("The settings file %1 %2, so it was not read: the program starts with "
                           "the default settings.")
                .arg(QDir::toNativeSeparators(settingsFile), why),
            Prompts::Icon::Warning);
    runDailyUpdateTrigger(settings::filePath(m_folders.dataFolder), QDate::currentDate(),
                          [this] { m_update->CheckNew(true); });
}

void AppStartup::Timer1Timer(int welcomeVariant) {
    m_startTimerRan = true;
    FormShow();
    m_form2->FindTemplate();
    if (addPendingPaths()) {
        // Opened with photos: they are the work, the main window shows them.
        m_main->show();
        m_main->raise();
        m_main->activateWindow();
        emit welcomeShown();
        return;
    }
    const int v = welcomeVariant >= 0 ? welcomeVariant % 4 : int(QRandomGenerator::global()->bounded(4));
    m_shownWelcome = v;
    TWelcomeForm* w = m_welcome[std::size_t(v)].get();
    // Whole on the screen, scaled down where the screen is too small for it (200 % scaling).
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->fitInto(s->availableGeometry());
    else
        centreOnScreen(w);
    w->show();
    w->raise();
    w->activateWindow();
    emit welcomeShown();
}

void AppStartup::openPaths(const QStringList& paths) {
    m_pendingPaths << paths;
    // Before the start timer, it takes them; later ones wait for a modal window or an adding to end.
    if (m_startTimerRan) openPendingPaths();
}

bool AppStartup::addPendingPaths() {
    const QStringList candidates = addphotos::commandLineCandidates(m_pendingPaths);
    m_pendingPaths.clear();
    return !candidates.isEmpty() && m_adding->addDropped(candidates) > 0;
}

void AppStartup::openPendingPaths() {
    if (QApplication::activeModalWidget() || m_adding->busy() || BusyGuard::anyHeld()) {
        QTimer::singleShot(200, this, [this] {
            if (!m_pendingPaths.isEmpty()) openPendingPaths();
        });
        return;
    }
    TWelcomeForm* welcome = nullptr;
    for (auto& w : m_welcome)
        if (w->isVisible()) welcome = w.get();
    const bool added = addPendingPaths();
    if (welcome && added) {
        m_main->show(); // before the welcome goes, so the program always has a window
        welcome->close();
    }
    QWidget* front = m_form2->isVisible() ? static_cast<QWidget*>(m_form2.get())
                     : welcome && !added  ? static_cast<QWidget*>(welcome)
                                          : static_cast<QWidget*>(m_main.get());
    if (!front->isVisible()) front->show();
    front->raise();
    front->activateWindow();
}

void AppStartup::centreOverMain(QWidget* w) {
    if (m_main->isVisible() && canPlaceWindows())
        w->move(m_main->geometry().center() - w->rect().center());
    else
        centreOnScreen(w);
}

void AppStartup::About1Click() {
    centreOverMain(m_about.get());
    execOverOwner(*m_about, m_main.get());
}

void AppStartup::helpbuttonClick() {
    centreOverMain(m_help.get());
    execOverOwner(*m_help, m_main.get());
}

void AppStartup::openLink(const QUrl& url) {
    if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

void AppStartup::openSelected() {
    if (m_list->selection().isEmpty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_list->at(m_list->selection().last()).path));
}

void AppStartup::showSelectedProperties() {
    if (m_list->selection().isEmpty()) return;
    showFileProperties(m_list->at(m_list->selection().last()).path, dialogOwner(m_main.get()));
}
