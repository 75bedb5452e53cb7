/*
 * Builds a stack of six pages once, in the constructor, each with a heading, the commands of its
 * panel and an empty content widget. The number of a SidePanel value ties everything together: it
 * is the page's index in the stack and the content widget's index in m_content. The command
 * buttons are only created here; whoever uses the host connects them through the public pointers.
 */
#include "app/widgets/SidePanelHost.h"

#include "app/widgets/TQorButton.h"
#include "ui/UiPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

// A panel page: its title, an optional row of commands, and the content area.
class PanelPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The half pixel inset puts the one pixel outline on whole pixels and keeps it inside the
    // widget.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(255, 255, 255, 30));
        p.setBrush(QColor(58, 63, 76));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

// A value outside the six gives an empty string.
QString SidePanelHost::title(SidePanel panel) {
    switch (panel) {
    case SidePanel::Text:
        return QStringLiteral("Text watermark");
    case SidePanel::Image:
        return QStringLiteral("Image watermark");
    case SidePanel::Effect:
        return QStringLiteral("Photo effects");
    case SidePanel::Frame:
        return QStringLiteral("Photo frames");
    case SidePanel::Resize:
        return QStringLiteral("Resize");
    case SidePanel::Rename:
        return QStringLiteral("Rename");
    }
    return {};
}

SidePanelHost::SidePanelHost(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("sidePanels"));
    // Relies on the SidePanel values running from 0 to 5 without a gap. A further panel needs this
    // count, the size of m_content and title() changed together.
    for (int i = 0; i < 6; ++i) {
        const auto panel = SidePanel(i);
        auto* page = new PanelPage(this);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(12, 10, 12, 12);
        column->setSpacing(8);
        auto* heading = new QLabel(title(panel), page);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        heading->setFont(f);
        heading->setStyleSheet(QStringLiteral("color: white;"));
        column->addWidget(heading);
        if (panel == SidePanel::Text) {
            auto* row = new QHBoxLayout;
            addTextButton =
                TQorButton::withPicture(page, QStringLiteral("panel_add_text"), QStringLiteral("Add text"));
            infoTextButton =
                TQorButton::withPicture(page, QStringLiteral("panel_info_text"), QStringLiteral("Info text"));
            row->addWidget(addTextButton);
            row->addWidget(infoTextButton);
            // The stretch takes the spare width, so the buttons stay at the left in their own
            // size.
            row->addStretch();
            column->addLayout(row);
            auto* symbols = new QHBoxLayout;
            // The two arrays run in step: k = 1 pairs "panel_registered" with "®". The mark is
            // passed as the hint, so it becomes the button's tooltip and accessible name.
            const char* pictures[] = {"panel_copyright", "panel_registered", "panel_trademark"};
            const QString marks[] = {QStringLiteral("\u00a9"), QStringLiteral("\u00ae"),
                                     QStringLiteral("\u2122")};
            for (int k = 0; k < 3; ++k) {
                symbolButtons[std::size_t(k)] =
                    TQorButton::withPicture(page, QString::fromLatin1(pictures[k]), marks[k]);
                symbols->addWidget(symbolButtons[std::size_t(k)]);
            }
            symbols->addStretch();
            column->addLayout(symbols);
        }
        if (panel == SidePanel::Image) {
            addImageButton =
                TQorButton::withPicture(page, QStringLiteral("panel_add_image"), QStringLiteral("Add image"));
            auto* row = new QHBoxLayout;
            row->addWidget(addImageButton);
            row->addStretch();
            column->addLayout(row);
        }
        auto* content = new QWidget(page);
        // All six content widgets share this name, so a search by name can't tell them apart;
        // contentArea() can.
        content->setObjectName(QStringLiteral("panelContent"));
        auto* contentColumn = new QVBoxLayout(content);
        // The page's column already has margins, so the content adds none.
        contentColumn->setContentsMargins(0, 0, 0, 0);
        // The stretch factor gives the content all the height left below the heading and the
        // commands.
        column->addWidget(content, 1);
        m_content[std::size_t(i)] = content;
        // The stack numbers pages in the order they are added, which must stay the order of the
        // enum for showPanel() to work. The first page added becomes the current one, which agrees
        // with the starting value of m_shown as long as Text is 0.
        addWidget(page);
    }
}

// m_shown is set first, so a slot on currentChanged() already reads the new panel from
// shownPanel(). Changing the index directly on the stack would leave m_shown behind.
void SidePanelHost::showPanel(SidePanel panel) {
    m_shown = panel;
    setCurrentIndex(int(panel));
}

// The radius of 15 is half the minimum height of 30, which makes the ends half circles. The sheet
// set on the button itself takes precedence over the application's.
QPushButton* SidePanelHost::panelButton(QWidget* parent, const QString& text, const QString& name,
                                        const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(30);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,24); border: "
                                    "1px solid rgba(255,255,255,50); border-radius: 15px; padding: 3px 12px;"
                                    " font: 12px 'Liberation Sans'; }"
                                    "QPushButton:hover { background: rgba(255,255,255,46); }"));
    return b;
}
