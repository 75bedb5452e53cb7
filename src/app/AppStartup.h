#pragma once

#include "app/shell/MessageBoxPrompts.h"
#include "periphery/Links.h"
#include "shell/Folders.h"
#include "shell/WatermarkLibrary.h"

#include <QObject>

#include <array>
#include <memory>

class PhotoAdding;
class TForm2;
class TForm_Network;
class TRUN_FORM;
class PhotoListView;
class PointerHook;
class TAboutForm;
class THelpForm;
class TLoadingForm;
class TSplashForm;
class TWaterMark;
class TWelcomeForm;
class UpdateRunner;

namespace pellucor {
class EditingController;
class ExifView;
class EditorEngine;
class PhotoList;
class TemplateLibrary;
} // namespace pellucor

// The desktop program's one start-up wiring object: resolves the folders, installs the pointer
// hook and the message boxes, creates every window once and connects them to the core, then runs
// the start-up: splash fading in, the loading window reading the watermark library, the splash
// fading out, 200 ms later the main window's start timer and one of the four welcome windows.
class AppStartup : public QObject {
    Q_OBJECT
public:
    explicit AppStartup(QObject* parent = nullptr);
    ~AppStartup() override;

    // The application's names, title "Pellucor" and icon; before any window.
    static void setUpApplication();

    // The folders to use instead of the ones resolved from the user's documents and the
    // executable's place; before create().
    void useFolders(const pellucor::Folders& folders) {
        m_folders = folders;
        m_foldersGiven = true;
    }
    // Creates the windows (without showing any).
    void create();
    // Creates the windows if needed and starts the start-up sequence. With paths (photos and
    // folders named on the command line) the start timer adds them and shows the main window with
    // the photo list instead of a welcome window (a welcome window still when none was admitted).
    void start(const QStringList& paths = {});
    // Paths handed over by a later start of the program: added as a drop adds them, once start-up,
    // a modal window and any adding are over; then the main window (or the editor, when it is
    // open) comes to the front. A welcome window on screen gives way to the main window.
    void openPaths(const QStringList& paths);

    const pellucor::Folders& folders() const { return m_folders; }
    TWaterMark* mainWindow() const { return m_main.get(); }
    PhotoListView* listView() const { return m_view; }
    PhotoAdding* adding() const { return m_adding; }
    pellucor::PhotoList& photoList() { return *m_list; }
    pellucor::Prompts& prompts() { return m_prompts; }
    pellucor::WatermarkLibrary& watermarkLibrary() { return m_library; }
    TSplashForm* splash() const { return m_splash.get(); }
    TLoadingForm* loading() const { return m_loading.get(); }
    TWelcomeForm* welcome(int variant) const { return m_welcome[std::size_t(variant)].get(); }
    TAboutForm* about() const { return m_about.get(); }
    THelpForm* help() const { return m_help.get(); }
    UpdateRunner* updateRunner() const { return m_update; }
    // The template editor: its core, its controller, its template library and its window.
    pellucor::EditorEngine& editor() { return *m_editor; }
    pellucor::EditingController& editing() { return *m_controller; }
    pellucor::TemplateLibrary& templates() { return *m_templates; }
    TForm2* editorWindow() const { return m_form2.get(); }
    // The batch window (made once: its options stay as chosen) and its FTP settings window.
    TRUN_FORM* batchWindow() const { return m_run.get(); }
    TForm_Network* networkWindow() const { return m_network.get(); }
    // A navigation button (Text .. Rename): the editor opens on that panel with the selected
    // photo as its sample photo and takes the main window's place. Without a selection the
    // button only comes up again.
    void openEditor(int navigationPanel);
    // The welcome window shown at start-up (-1 before).
    int shownWelcome() const { return m_shownWelcome; }

    // The start timer's work: the main window's show handler, the template list, a welcome
    // window at random (or the given one).
    void Timer1Timer(int welcomeVariant = -1);
    // The main window's show handler (its first run in a program run fires the daily update
    // check).
    void FormShow();
    // The web addresses behind the menu and the share buttons (read from pellucor.conf at
    // creation); unset ones hide their entries.
    void applyLinks(const pellucor::Links& links);
    // Shows the about or help window modally over the main window.
    void About1Click();
    void helpbuttonClick();

signals:
    // The first window of the run is on screen.
    void firstWindowShown();
    // A welcome window is on screen: start-up is done.
    void welcomeShown();

private:
    void wireMainWindow();
    void wireEditor();
    void editorLeft(const QRect& geometry);
    void openTool(int tool);
    void wireWelcome(TWelcomeForm* w);
    void welcomeAdd(TWelcomeForm* w, bool folder);
    void welcomeAdded(TWelcomeForm* w);
    void showLoading();
    void openSelected();
    void showSelectedProperties();
    void openLink(const QUrl& url);
    void centreOverMain(QWidget* w);
    void openPendingPaths();
    bool addPendingPaths();

    pellucor::Folders m_folders;
    bool m_foldersGiven = false;
    pellucor::Links m_links;
    MessageBoxPrompts m_prompts;
    pellucor::WatermarkLibrary m_library;
    std::unique_ptr<PointerHook> m_hook;
    std::unique_ptr<pellucor::PhotoList> m_list;
    std::unique_ptr<TWaterMark> m_main;
    std::unique_ptr<pellucor::EditorEngine> m_editor;
    std::unique_ptr<pellucor::EditingController> m_controller;
    std::unique_ptr<pellucor::TemplateLibrary> m_templates;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<pellucor::ExifView> m_exifView;
    std::unique_ptr<TForm_Network> m_network;
    std::unique_ptr<TRUN_FORM> m_run;
    PhotoListView* m_view = nullptr;
    PhotoAdding* m_adding = nullptr;
    UpdateRunner* m_update = nullptr;
    std::unique_ptr<TSplashForm> m_splash;
    std::unique_ptr<TLoadingForm> m_loading;
    std::unique_ptr<TAboutForm> m_about;
    std::unique_ptr<THelpForm> m_help;
    std::array<std::unique_ptr<TWelcomeForm>, 4> m_welcome;
    bool m_shownBefore = false;
    bool m_startTimerRan = false;
    QStringList m_pendingPaths;
    int m_shownWelcome = -1;
};
