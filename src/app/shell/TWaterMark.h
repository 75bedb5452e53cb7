#pragma once

#include "shell/MainWindowLayout.h"

#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class TQorButton;
class TQorButton_trun;
class TQorImage;

// The main window: the top bar with the navigation buttons and the menu, help, option and update
// buttons; the logo with the two large add buttons while the list is empty, the list area while
// it holds photos; the bottom bar and the status bar with its share buttons.
class TWaterMark : public QWidget {
    Q_OBJECT
public:
    enum class Panel { Home, Text, Image, Effect, Frame, Resize, Rename };

    explicit TWaterMark(QWidget* parent = nullptr);

    // The list area the photo list view fills (a child of this window); nullptr until set.
    void setListArea(QWidget* area, QWidget* scrollBar);
    // Shows the state for photoCount photos: empty (logo, large add buttons) or with photos
    // (list area, bottom bar, navigation enabled).
    void showPhotoCount(int photoCount);
    // All seven navigation buttons up.
    void releaseNavigation();
    void setAddButtonsEnabled(bool on);

    // The menu, opened 30 pixels below the top-left corner of the button that asks for it.
    QMenu* menu() const { return m_menu; }
    void popupMenuBelow(QWidget* button);
    void setLinkAvailable(const QString& which, bool available);
    // Share buttons without an address are hidden; without any, the "Share :" label too.
    void setShareAvailable(const std::array<bool, 4>& available);

    TQorButton_trun* navigationButton(Panel p) const { return m_nav[std::size_t(p)]; }
    TQorButton* topButton(pellucor::mainwin::TopButton b) const { return m_top[std::size_t(b)]; }
    TQorButton* ADD_IMAGE = nullptr;
    TQorButton* ADD_FOLDER = nullptr;
    // Bottom bar: add images, add folder, remove, clear.
    std::array<TQorButton*, 4> bottomButtons{};
    std::array<TQorButton*, 4> shareButtons{};
    TQorImage* logo() const { return m_logo; }
    QRect listAreaRect() const;

    // Re-lays every part for the current client size.
    void FormResize();

signals:
    void navigationClicked(TWaterMark::Panel panel);
    void addImagesClicked();
    void addFolderClicked();
    void removeClicked();
    void clearClicked();
    void helpClicked();
    void updateClicked();
    void productOverviewChosen();
    void supportChosen();
    void aboutChosen();
    void shareClicked(int index);
    void closing();
    // Files or folders dropped from a file manager, in the order delivered.
    void filesDropped(const QStringList& candidates);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    std::array<TQorButton_trun*, 7> m_nav{};
    std::array<TQorButton*, 4> m_top{};
    TQorImage* m_logo = nullptr;
    QWidget* m_bottomBar = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_shareLabel = nullptr;
    QWidget* m_listArea = nullptr;
    QWidget* m_scrollBar = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_overview = nullptr;
    QAction* m_support = nullptr;
    int m_photoCount = 0;
};
