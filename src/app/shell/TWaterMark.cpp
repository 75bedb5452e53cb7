/*
 * Builds the main window and turns clicks, menu choices and drops into signals, leaving the work
 * itself to whoever is connected. Two things drive its look: the photo count, which
 * showPhotoCount() turns into the empty or the filled state, and the window size, from which
 * FormResize() places the parts using the rectangles of mainwin::layout(). The list area and its
 * scroll bar are made elsewhere and handed in through setListArea(), so code that touches them
 * checks for null first.
 */
#include "app/shell/TWaterMark.h"

#include "app/widgets/ProgramStyle.h"
#include "app/widgets/TQorButton.h"
#include "app/widgets/TQorButton_trun.h"
#include "app/widgets/TQorImage.h"
#include "ui/UiPictures.h"

#include "shell/AddPhotos.h"
#include "shell/ProgramLook.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

using namespace pellucor;

namespace {

// A bar painted in one colour with a hairline on the side that meets the list.
class Bar : public QWidget {
public:
    Bar(QWidget* parent, QColor fill, bool lineOnTop)
        : QWidget(parent), m_fill(fill), m_lineOnTop(lineOnTop) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_fill);
        // The hairline is translucent white, blended over the fill. In a bar 30 pixels high it
        // lies at y = 0 or y = 29.
        p.fillRect(QRect(0, m_lineOnTop ? 0 : height() - 1, width(), 1), QColor(255, 255, 255, 28));
    }

private:
    QColor m_fill;
    bool m_lineOnTop;
};

} // namespace

TWaterMark::TWaterMark(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Pellucor"));
    setObjectName(QStringLiteral("TWaterMark"));
    // Qt holds back the resize event of a hidden widget until it is shown, so FormResize() does
    // not run here before the child widgets exist. The constructor calls it itself at the end.
    resize(mainwin::kStartClientSize);
    // The minimum is given for the whole window; the frame is the window manager's, so the
    // client area takes the size less a typical frame.
    setMinimumSize(mainwin::kMinimumWindowSize - QSize(16, 39));

    // The index doubles as the Panel value in the signal, 0 for Home up to 6 for Rename, so the
    // buttons must come in the order of that enum.
    m_nav = TQorButton_trun::navigationButtons(this);
    for (int i = 0; i < 7; ++i)
        connect(m_nav[std::size_t(i)], &TQorButton::clicked, this,
                [this, i] { emit navigationClicked(Panel(i)); });

    m_top[0] = TQorButton::withPicture(this, "top_menu", "Menu");
    m_top[1] = TQorButton::withPicture(this, "top_help", "Help Center");
    m_top[2] = TQorButton::withPicture(this, "top_option", "Option");
    m_top[3] = TQorButton::withPicture(this, "top_update", "Check update");
    m_top[2]->setEnabled(false);
    // The menu is created further down; the lambda reads the member only when the button is
    // clicked.
    connect(m_top[0], &TQorButton::clicked, this, [this] { popupMenuBelow(m_top[0]); });
    connect(m_top[1], &TQorButton::clicked, this, &TWaterMark::helpClicked);
    connect(m_top[3], &TQorButton::clicked, this, &TWaterMark::updateClicked);

    m_logo = new TQorImage(this);
    m_logo->setPicture(uiScreenPicture("logo"));
    ADD_IMAGE = TQorButton::withPicture(this, "big_add_images", "Add images");
    ADD_FOLDER = TQorButton::withPicture(this, "big_add_folder", "Add folder");
    connect(ADD_IMAGE, &TQorButton::clicked, this, &TWaterMark::addImagesClicked);
    connect(ADD_FOLDER, &TQorButton::clicked, this, &TWaterMark::addFolderClicked);

    m_bottomBar = new Bar(this, QColor(58, 63, 76), true);
    // The order here is fixed by the connections below, which pick the buttons by index, and by
    // the places FormResize() gives them.
    static const char* bottomPictures[] = {"bar_add_images", "bar_add_folder", "bar_remove", "bar_clear"};
    static const char* bottomHints[] = {"Add images", "Add folder", "Remove", "Clear"};
    for (int i = 0; i < 4; ++i)
        bottomButtons[std::size_t(i)] =
            TQorButton::withPicture(m_bottomBar, bottomPictures[i], bottomHints[i]);
    connect(bottomButtons[0], &TQorButton::clicked, this, &TWaterMark::addImagesClicked);
    connect(bottomButtons[1], &TQorButton::clicked, this, &TWaterMark::addFolderClicked);
    connect(bottomButtons[2], &TQorButton::clicked, this, &TWaterMark::removeClicked);
    connect(bottomButtons[3], &TQorButton::clicked, this, &TWaterMark::clearClicked);

    m_statusBar = new Bar(this, QColor(44, 49, 60), true);
    m_shareLabel = new QLabel(QStringLiteral("Share :"), m_statusBar);
    m_shareLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(styleColour(pellucor::look::kMainWindowText)));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    m_shareLabel->setFont(f);
    // Must follow the style and font, because the label's height centres it in the bar and its
    // width decides where the share buttons begin.
    m_shareLabel->adjustSize();
    m_shareLabel->move(10, (mainwin::kStatusBarHeight - m_shareLabel->height()) / 2);
    static const char* sharePictures[] = {"share_mail", "share_chat", "share_camera", "share_link"};
    static const char* shareHints[] = {"Share by e-mail", "Share in a chat", "Share on a photo network",
                                       "Share a link"};
    // Buttons run left to right from the label. With a label 40 pixels wide the first starts at 10
    // + 40 + 8 = 58, and if it is 20 wide the next starts at 82. Places are set once, so hiding a
    // button later does not move the others.
    int x = m_shareLabel->x() + m_shareLabel->width() + 8;
    for (int i = 0; i < 4; ++i) {
        auto* b = TQorButton::withPicture(m_statusBar, sharePictures[i], shareHints[i]);
        b->move(x, (mainwin::kStatusBarHeight - b->height()) / 2);
        x += b->width() + 4;
        connect(b, &TQorButton::clicked, this, [this, i] { emit shareClicked(i); });
        shareButtons[std::size_t(i)] = b;
    }

    m_menu = new QMenu(this);
    // These two actions are kept in members so that setLinkAvailable() can hide them.
    m_overview =
        m_menu->addAction(QStringLiteral("Product Overview"), this, &TWaterMark::productOverviewChosen);
    m_support = m_menu->addAction(QStringLiteral("Support via Email"), this, &TWaterMark::supportChosen);
    m_menu->addAction(QStringLiteral("About"), this, &TWaterMark::aboutChosen);

    setAcceptDrops(true);
    // Both calls need the child widgets built above: the first shows or hides them, the second
    // reads the logo and button sizes.
    showPhotoCount(0);
    FormResize();
}

void TWaterMark::dragEnterEvent(QDragEnterEvent* e) {
    // Qt delivers a drop only if the drag was accepted on entering, so drags without URLs end
    // here.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TWaterMark::dropEvent(QDropEvent* e) {
    const QStringList candidates = addphotos::dropCandidates(e->mimeData()->urls());
    e->acceptProposedAction();
    // A drop that yields no candidates is still accepted, but nobody is told of it.
    if (!candidates.isEmpty()) emit filesDropped(candidates);
}

void TWaterMark::setListArea(QWidget* area, QWidget* scrollBar) {
    m_listArea = area;
    m_scrollBar = scrollBar;
    // A count may have been set before the area existed. Replaying the stored one gives the new
    // widgets their visibility and stacking, and FormResize() gives them their geometry.
    showPhotoCount(m_photoCount);
    FormResize();
}

void TWaterMark::showPhotoCount(int photoCount) {
    m_photoCount = photoCount;
    // One flag switches the whole window: at 0 the logo and large add buttons show, from 1 on the
    // bottom bar, list area and scroll bar do.
    const bool any = photoCount > 0;
    m_logo->setVisible(!any);
    ADD_IMAGE->setVisible(!any);
    ADD_FOLDER->setVisible(!any);
    m_bottomBar->setVisible(any);
    if (m_listArea) m_listArea->setVisible(any);
    if (m_scrollBar) m_scrollBar->setVisible(any);
    // Home belongs to the editor: on the main window it stays disabled.
    m_nav[0]->setEnabled(false);
    for (int i = 1; i < 7; ++i)
        m_nav[std::size_t(i)]->setEnabled(mainwin::navigationEnabled(photoCount));
    // The list area covers the logo; the scroll bar lies over the list's right edge.
    if (m_listArea) m_listArea->raise();
    if (m_scrollBar) m_scrollBar->raise();
}

void TWaterMark::releaseNavigation() {
    for (TQorButton_trun* b : m_nav)
        b->setDown(false);
}

void TWaterMark::setAddButtonsEnabled(bool on) {
    // Reaches the two large buttons of the empty state; the add buttons in the bottom bar keep
    // their own state.
    ADD_IMAGE->setEnabled(on);
    ADD_FOLDER->setEnabled(on);
}

void TWaterMark::popupMenuBelow(QWidget* button) {
    // QMenu::popup() takes screen coordinates, hence the mapping from the button's own. It returns
    // at once, without waiting for a choice.
    m_menu->popup(button->mapToGlobal(QPoint(0, mainwin::kMenuDrop)));
}

void TWaterMark::setLinkAvailable(const QString& which, bool available) {
    // Names other than these two change nothing.
    if (which == QLatin1String("overview")) m_overview->setVisible(available);
    if (which == QLatin1String("support")) m_support->setVisible(available);
}

void TWaterMark::setShareAvailable(const std::array<bool, 4>& available) {
    // Becomes true once at least one button is available, which is what keeps the label visible.
    bool any = false;
    for (std::size_t i = 0; i < 4; ++i) {
        shareButtons[i]->setVisible(available[i]);
        any = any || available[i];
    }
    m_shareLabel->setVisible(any);
}

QRect TWaterMark::listAreaRect() const {
    // Calculated afresh from the window size, so it also works before setListArea() has been
    // called.
    return mainwin::layout(size(), m_logo->size()).listArea;
}

void TWaterMark::FormResize() {
    // The logo's size is an input to the layout; the logo itself is only moved, never resized
    // here.
    const mainwin::Layout l = mainwin::layout(size(), m_logo->size());
    m_logo->move(l.logo.topLeft());
    ADD_IMAGE->move(l.addImages);
    ADD_FOLDER->move(l.addFolder);
    for (std::size_t i = 0; i < 4; ++i)
        m_top[i]->move(l.topButtons[i].topLeft());
    m_statusBar->setGeometry(l.statusBar);
    m_bottomBar->setGeometry(l.bottomBar);
    std::array<QSize, 4> sizes{};
    for (std::size_t i = 0; i < 4; ++i)
        sizes[i] = bottomButtons[i]->size();
    // The buttons are children of the bottom bar, so their places are counted from the bar's
    // corner. That is why the rectangle starts at (0, 0) and not at the bar's position in the
    // window.
    const auto places = mainwin::bottomButtons(QRect(QPoint(0, 0), l.bottomBar.size()), sizes);
    for (std::size_t i = 0; i < 4; ++i)
        bottomButtons[i]->move(places[i]);
    if (m_listArea) m_listArea->setGeometry(l.listArea);
    if (m_scrollBar) m_scrollBar->setGeometry(l.scrollBar);
}

void TWaterMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(mainwin::kBackground));
    // The top bar: a darker band that carries the navigation.
    QLinearGradient g(0, 0, 0, mainwin::kTopBarHeight);
    g.setColorAt(0, QColor(52, 58, 72));
    g.setColorAt(1, QColor(40, 45, 56));
    p.fillRect(QRect(0, 0, width(), mainwin::kTopBarHeight), g);
    // Darkens the last pixel row of the top bar, so it has to be painted after the gradient.
    p.fillRect(QRect(0, mainwin::kTopBarHeight - 1, width(), 1), QColor(0, 0, 0, 60));
}

void TWaterMark::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

void TWaterMark::closeEvent(QCloseEvent* e) {
    // Sent before the base class handles the event, while the window is still open.
    emit closing();
    QWidget::closeEvent(e);
}
