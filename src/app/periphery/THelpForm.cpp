/*
 * Builds the frameless help window: a background picture with nine topic buttons in three rows of
 * three, and a close button. Each topic button keeps its own address, and a click announces it
 * through topicOpened before handing it to the desktop.
 */
#include "app/periphery/THelpForm.h"

#include "app/widgets/TQorButton.h"
#include "ui/UiPictures.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace pellucor;

THelpForm::THelpForm(const std::array<QUrl, 9>& topics, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help Center"));
    m_background = uiScreenPicture(QStringLiteral("bg_help"));
    setFixedSize(m_background.deviceIndependentSize().toSize());
    auto* title = new QLabel(QStringLiteral("Help Center"), this);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(14);
    f.setBold(true);
    title->setFont(f);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, QColor(220, 228, 236));
    title->setPalette(pal);
    title->move(14, 8);
    static const char* hints[] = {"Getting started",   "Adding photos", "Text watermarks",
                                  "Image watermarks",  "Frames",        "Photo effects",
                                  "Resize and rename", "Templates",     "Batch and upload"};
    // Columns come from the remainder and rows from the quotient: k = 5 lands in column 2 of row
    // 1, the third button of the second row. Pictures are numbered from 1, so the same button
    // shows help_6.
    for (int k = 0; k < 9; ++k) {
        auto* b = new TQorButton(this);
        b->setPicture(uiScreenPicture(QStringLiteral("help_%1").arg(k + 1)));
        b->setHint(QString::fromLatin1(hints[k]));
        b->move(30 + (k % 3) * (b->width() + 10), 58 + (k / 3) * (b->height() + 14));
        // A copy, because the click handler outlives the constructor's reference to the topics.
        const QUrl url = topics[std::size_t(k)];
        b->setEnabled(!url.isEmpty());
        connect(b, &TQorButton::clicked, this, [this, url] {
            // Emitted before the page is opened, so listeners hear of the click whether or not the
            // desktop can open the address.
            emit topicOpened(url);
            QDesktopServices::openUrl(url);
        });
        m_topics[std::size_t(k)] = b;
    }
    auto* close = new TQorButton(this);
    close->setPicture(uiScreenPicture(QStringLiteral("close_small")));
    close->setHint(QStringLiteral("Close"));
    close->move(width() - close->width() - 6, 5);
    connect(close, &TQorButton::clicked, this, &QDialog::reject);
}

void THelpForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}

// The window system carries out the move, which needs a native window: windowHandle() is null
// until one has been created.
void THelpForm::mousePressEvent(QMouseEvent* e) {
    // A frameless window moves by its background.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}
