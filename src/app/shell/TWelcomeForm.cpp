#include "app/shell/TWelcomeForm.h"

#include "app/widgets/TQorButton.h"
#include "shell/AddPhotos.h"
#include "ui/UiPictures.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace pellucor;

TWelcomeForm::TWelcomeForm(int variant, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_variant(variant) {
    setObjectName(QStringLiteral("WelcomeForm%1").arg(variant + 1));
    setWindowTitle(QStringLiteral("Pellucor"));
    setFixedSize(1130, 680);
    m_background = uiPicture(QStringLiteral("welcome_%1").arg(variant + 1));
    auto make = [this](const char* picture, const char* hint) {
        auto* b = new TQorButton(this);
        b->setPicture(uiPicture(QString::fromLatin1(picture)));
        b->setHint(QString::fromLatin1(hint));
        return b;
    };
    // Places the background pictures leave clear for them.
    m_addImages = make("welcome_add_images", "Add images");
    m_addImages->move(313, 540);
    m_addFolder = make("welcome_add_folder", "Add folder");
    m_addFolder->move(583, 540);
    m_menu = make("welcome_menu", "Menu");
    m_menu->move(1130 - 86, 10);
    m_close = make("close", "Close");
    m_close->move(1130 - 46, 10);
    connect(m_addImages, &TQorButton::clicked, this, &TWelcomeForm::addImagesClicked);
    connect(m_addFolder, &TQorButton::clicked, this, &TWelcomeForm::addFolderClicked);
    connect(m_menu, &TQorButton::clicked, this, &TWelcomeForm::menuClicked);
    connect(m_close, &TQorButton::clicked, this, &TWelcomeForm::closeClicked);
    setTabOrder(m_addImages, m_addFolder);
    setTabOrder(m_addFolder, m_menu);
    setTabOrder(m_menu, m_close);
    setAcceptDrops(true);
}

void TWelcomeForm::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TWelcomeForm::dropEvent(QDropEvent* e) {
    const QStringList candidates = addphotos::dropCandidates(e->mimeData()->urls());
    e->acceptProposedAction();
    if (!candidates.isEmpty()) emit filesDropped(candidates);
}

void TWelcomeForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}

void TWelcomeForm::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return;
    // The compositor moves the window where it can (Wayland allows nothing else); otherwise we
    // follow the pointer ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TWelcomeForm::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) move(e->globalPosition().toPoint() - m_dragOffset);
}

void TWelcomeForm::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}
