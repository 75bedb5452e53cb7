/*
 * Builds a frameless dialog on a background picture that also sets its size, with labels and
 * buttons placed at fixed positions on it. The constructor does all the layout once; afterwards
 * paintEvent only redraws the picture under the child widgets. OK accepts the dialog and Close
 * rejects it.
 */
#include "app/periphery/TAboutForm.h"

#include "app/widgets/TQorButton.h"
#include "periphery/UpdateCheck.h"
#include "ui/UiPictures.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>

using namespace pellucor;

namespace {

// The size is in pixels, not points, so that the text keeps its proportion to the fixed positions.
// The parent owns the label, and the caller places it.
QLabel* label(QWidget* parent, const QString& text, int px, QColor colour, bool bold = false) {
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

TAboutForm::TAboutForm(const QUrl& productPage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    m_background = uiScreenPicture(QStringLiteral("bg_about"));
    // The picture's size is divided by its device pixel ratio: 800 x 600 pixels at ratio 2 give a
    // 400 x 300 window.
    setFixedSize(m_background.deviceIndependentSize().toSize());
    label(this, QStringLiteral("About"), 14, QColor(220, 228, 236), true)->move(14, 8);
    label(this, QStringLiteral("Version"), 15, QColor(180, 198, 214))->move(138, 140);
    m_version = label(this, QString::fromLatin1(kOwnVersion), 15, Qt::white, true);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->move(200, 140);
    label(this, QStringLiteral("Batch watermarking for your photos."), 14, QColor(200, 212, 224))
        ->move(138, 168);
    auto* copyright =
        label(this, QStringLiteral("Text, logos, frames and effects in one run."), 12, QColor(160, 176, 192));
    copyright->move(138, 192);
    // Without an address no link is created at all, and its place stays empty.
    if (!productPage.isEmpty()) {
        auto* link = label(this,
                           QStringLiteral("<a style=\"color:#6ed8e6\" href=\"%1\">Product page</a>")
                               .arg(productPage.toString(QUrl::FullyEncoded).toHtmlEscaped()),
                           13, Qt::white);
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        link->move(138, 222);
    }
    auto* ok = new TQorButton(this);
    ok->setPicture(uiScreenPicture(QStringLiteral("btn_ok")));
    ok->setHint(QStringLiteral("OK"));
    // Measured from the lower right corner, so it needs the window's fixed size and the button's
    // picture to be set already.
    ok->move(width() - ok->width() - 16, height() - ok->height() - 14);
    connect(ok, &TQorButton::clicked, this, &QDialog::accept);
    auto* close = new TQorButton(this);
    close->setPicture(uiScreenPicture(QStringLiteral("close_small")));
    close->setHint(QStringLiteral("Close"));
    close->move(width() - close->width() - 6, 5);
    connect(close, &TQorButton::clicked, this, &QDialog::reject);
}

QString TAboutForm::versionText() const {
    return m_version->text();
}

void TAboutForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}
