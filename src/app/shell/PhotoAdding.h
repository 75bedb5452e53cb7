#pragma once

#include "shell/Folders.h"

#include <QObject>
#include <QStringList>

class PhotoListView;
class ProgressWindow;
class TWaterMark;

namespace pellucor {
class PhotoList;
}

// The window side of the three ways of adding photos: the Add images dialog, the folder picker,
// drops; around each the common frame (drops off, the "Please Wait..." window, the main window's
// state afterwards). The rules are pellucor::addphotos and pellucor::PhotoList.
class PhotoAdding : public QObject {
    Q_OBJECT
public:
    PhotoAdding(pellucor::PhotoList& list, TWaterMark& main, PhotoListView& view, pellucor::Folders folders);

    // Each returns the number of photos added; a cancelled dialog adds nothing and writes no
    // setting. dialogParent is the window the dialog belongs to.
    int ADD_IMAGEClick(QWidget* dialogParent);
    int ADD_FOLDERClick(QWidget* dialogParent);
    int addDropped(const QStringList& candidates);
    // Adding is under way (a second one waits for the first to end).
    bool busy() const { return m_busy; }
    ProgressWindow* progressWindow() const { return m_progress; }

    // Reflects the list's count on the main window (also after removal and clearing).
    void showListState();

private:
    // over: the window the adding came from; the wait is shown over it.
    int runFrame(const QStringList& candidates, bool enableAddButtonsAfter, QWidget* over = nullptr);
    QString settingsPath() const;

    pellucor::PhotoList& m_list;
    TWaterMark& m_main;
    PhotoListView& m_view;
    pellucor::Folders m_folders;
    ProgressWindow* m_progress = nullptr;
    bool m_busy = false;
};
