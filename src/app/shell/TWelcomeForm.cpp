/*
 * Runs the frameless welcome window: a background picture with four picture buttons on top, whose
 * clicks and file drops leave as signals. Sizes and places are written for 1130 × 680; fitInto()
 * obtains a scale for the available area, and placeButtons() applies it to the button pictures and
 * positions. With no title bar to hold, the window is dragged by its surface through the mouse
 * handlers at the end.
 */
#include "app/shell/TWelcomeForm.h"

#include "app/widgets/TQorButton.h"
#include "shell/AddPhotos.h"
#include "shell/WindowFit.h"
#include "ui/UiPictures.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace pellucor;

namespace {

constexpr QSize kWelcomeSize(1130, 680);

struct WelcomeButton {
    const char* picture;
    QPoint at; // in the 1130 × 680 picture: places it leaves clear for them
};
constexpr WelcomeButton kAddImages{"welcome_add_images", {313, 540}};
constexpr WelcomeButton kAddFolder{"welcome_add_folder", {583, 540}};
constexpr WelcomeButton kMenu{"welcome_menu", {1130 - 86, 10}};
constexpr WelcomeButton kClose{"close", {1130 - 46, 10}};

// A button strip scaled frame by frame, so no frame bleeds into its neighbour.
QImage scaledStrip(const QImage& strip, double scale) {
    // Strips are only ever shrunk; at full scale the picture is used as it is.
    if (scale >= 1.0 || strip.isNull()) return strip;
    // Four frames lie side by side. A 400 × 40 strip at scale 0.75 has frames 100 wide that become
    // 75 × 30, so frame 2 goes from x = 200 to x = 150 in a 300 × 30 result.
    const int fw = strip.width() / 4;
    const int w = std::max(1, qRound(fw * scale));
    const int h = std::max(1, qRound(strip.height() * scale));
    QImage out(4 * w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int k = 0; k < 4; ++k)
            p.drawImage(QRect(k * w, 0, w, h), strip, QRect(k * fw, 0, fw, strip.height()));
    }
    // Set after painting, because QPainter would otherwise scale the pixel coordinates used above.
    out.setDevicePixelRatio(strip.devicePixelRatio());
    return out;
}

} // namespace

TWelcomeForm::TWelcomeForm(int variant, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_variant(variant) {
    // The variant counts from 0 while the names count from 1: variant 0 uses welcome_1.
    setObjectName(QStringLiteral("WelcomeForm%1").arg(variant + 1));
    setWindowTitle(QStringLiteral("Pellucor"));
    setFixedSize(kWelcomeSize);
    m_background = uiScreenPicture(QStringLiteral("welcome_%1").arg(variant + 1));
    // Buttons start without a picture; placeButtons() supplies it at the current scale.
    auto make = [this](const char* hint) {
        auto* b = new TQorButton(this);
        b->setHint(QString::fromLatin1(hint));
        return b;
    };
    m_addImages = make("Add images");
    m_addFolder = make("Add folder");
    m_menu = make("Menu");
    m_close = make("Close");
    placeButtons();
    connect(m_addImages, &TQorButton::clicked, this, &TWelcomeForm::addImagesClicked);
    connect(m_addFolder, &TQorButton::clicked, this, &TWelcomeForm::addFolderClicked);
    connect(m_menu, &TQorButton::clicked, this, &TWelcomeForm::menuClicked);
    connect(m_close, &TQorButton::clicked, this, &TWelcomeForm::closeClicked);
    setTabOrder(m_addImages, m_addFolder);
    setTabOrder(m_addFolder, m_menu);
    setTabOrder(m_menu, m_close);
    setAcceptDrops(true);
}

void TWelcomeForm::placeButtons() {
    const std::pair<TQorButton*, WelcomeButton> buttons[] = {
        {m_addImages, kAddImages}, {m_addFolder, kAddFolder}, {m_menu, kMenu}, {m_close, kClose}};
    for (const auto& [b, place] : buttons) {
        // Each call starts from the full-size picture, so repeated fitting does not add up blur.
        // At scale 0.5 the add images button lands at (157, 270).
        b->setPicture(scaledStrip(uiScreenPicture(QString::fromLatin1(place.picture)), m_scale));
        b->move(qRound(place.at.x() * m_scale), qRound(place.at.y() * m_scale));
    }
}

void TWelcomeForm::fitInto(const QRect& available) {
    const WindowFit fit = fitWindow(kWelcomeSize, available);
    // With an unchanged scale, size and pictures still fit and the window only needs moving.
    if (fit.scale != m_scale) {
        m_scale = fit.scale;
        // The size is fixed, so a new scale has to replace that limit too.
        setFixedSize(fit.place.size());
        placeButtons();
        update();
    }
    move(fit.place.topLeft());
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the background to the current window size, which keeps it in step with the scaled
    // buttons.
    p.drawImage(rect(), m_background);
}

void TWelcomeForm::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return;
    // The compositor moves the window where it can (Wayland allows nothing else); otherwise we
    // follow the pointer ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_dragging = true;
    // Remembers where the window was gripped. A press at (500, 300) on a window at (400, 250)
    // stores (100, 50), so a pointer at (520, 310) moves the window to (420, 260).
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TWelcomeForm::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) move(e->globalPosition().toPoint() - m_dragOffset);
}

void TWelcomeForm::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}
