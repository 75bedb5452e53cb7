/*
 * Adds photos from the file dialog, the folder picker or a drop, and keeps the main window in
 * step. The entry points gather candidate paths and pass them to runFrame, which blocks further
 * adding, feeds the list while showing progress, and restores the window. m_busy guards the entry
 * points, because events are still processed while photos are being added.
 */
#include "app/shell/PhotoAdding.h"

#include "app/shell/AddImagesDialog.h"

#include "app/shell/PhotoListView.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/DialogOwner.h"
#include "shell/AddPhotos.h"
#include "shell/PhotoList.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QScrollBar>

using namespace pellucor;

// The main window is the QObject parent and so deletes this object; it also owns the progress
// window.
PhotoAdding::PhotoAdding(PhotoList& list, TWaterMark& main, PhotoListView& view, Folders folders)
    : QObject(&main), m_list(list), m_main(main), m_view(view), m_folders(std::move(folders)) {
    m_progress = new ProgressWindow(&m_main);
}

QString PhotoAdding::settingsPath() const {
    return settings::filePath(m_folders.dataFolder);
}

int PhotoAdding::ADD_IMAGEClick(QWidget* dialogParent) {
    if (m_busy) return 0;
    const QString start = addphotos::imagesStartFolder(
        settings::readValue(settingsPath(), settings::kOpenPicDir), m_folders.dataFolder);
    AddImagesDialog dialog(dialogOwner(dialogParent), start);
    if (dialog.exec() != QDialog::Accepted) return 0;
    const QStringList picked = dialog.selectedFiles();
    if (picked.isEmpty()) return 0;
    // Only remembered for the next dialog: the photos are added all the same.
    settings::rememberValue(settingsPath(), settings::kOpenPicDir, addphotos::folderOfFirst(picked));
    return runFrame(addphotos::existingFiles(picked), false, dialogParent);
}

int PhotoAdding::ADD_FOLDERClick(QWidget* dialogParent) {
    if (m_busy) return 0;
    QFileDialog dialog(dialogOwner(dialogParent), QString::fromLatin1(addphotos::kFolderPickerTitle),
                       settings::readValue(settingsPath(), settings::kDirectory));
    dialog.setObjectName(QStringLiteral("AddFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    QString folder = dialog.selectedFiles().first();
    // Trailing slashes are cut before the folder is remembered: /home/photos// becomes
    // /home/photos. The size check keeps the root folder from turning into an empty string.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    settings::rememberValue(settingsPath(), settings::kDirectory, folder);
    return runFrame(PhotoList::folderCandidates(folder + QLatin1Char('/')), true, dialogParent);
}

int PhotoAdding::addDropped(const QStringList& candidates) {
    if (m_busy) return 0;
    return runFrame(candidates, false);
}

int PhotoAdding::runFrame(const QStringList& candidates, bool enableAddButtonsAfter, QWidget* over) {
    // Set before the list starts its work, since the progress callback runs the event loop and
    // other events could lead back here.
    m_busy = true;
    m_main.setAcceptDrops(false);
    m_main.setAddButtonsEnabled(false);
    m_progress->begin(PhotoList::kProgressTitle, int(candidates.size()), over);
    // Called back by the list with its progress; the relayout lets the scroll range follow the
    // photos added so far.
    const int added = m_list.addCandidates(candidates, [this](const AddProgress& p) {
        // Keeps the window painted while the headers are read; a click cannot start a second
        // adding meanwhile (user input waits).
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_progress->step(p.text, p.value);
        m_view.relayout();
    });
    m_progress->hide();
    showListState();
    m_view.update();
    if (m_main.isVisible()) m_main.activateWindow();
    m_main.setAcceptDrops(true);
    // The buttons come back here after a folder was added or when the list is still empty. After
    // picked or dropped files that leave photos in the list, this line leaves them disabled.
    if (enableAddButtonsAfter || m_list.count() == 0) m_main.setAddButtonsEnabled(true);
    m_busy = false;
    return added;
}

void PhotoAdding::showListState() {
    m_main.showPhotoCount(m_list.count());
    if (m_list.count() == 0) {
        // An empty list has nothing to scroll, so the view returns to the top and the add buttons
        // are made available.
        m_view.scrollBar()->setValue(0);
        m_main.setAddButtonsEnabled(true);
    }
    m_main.FormResize();
    // Comes after FormResize because the scroll range depends on the view's current width and
    // height.
    m_view.relayout();
}
