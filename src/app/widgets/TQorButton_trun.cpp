/*
 * Pointer and press handlers record the look in m_frameIndex and m_captionBright, then either
 * start the fade or ask for a single frame. restingLook reads the same index, so a plain repaint
 * keeps the hover or pressed frame. leftPress flips m_down, and setDown lets the owner set it
 * without emitting clicked. With m_isDownType set, the handlers change nothing and leftRelease
 * only emits.
 */
#include "app/widgets/TQorButton_trun.h"

#include "shell/MainWindowLayout.h"
#include "ui/UiPictures.h"

#include <QFontMetrics>
#include <QPainter>

TQorButton_trun::TQorButton_trun(QWidget* parent) : TQorButton(parent) {
    m_textColor = QColor(200, 200, 200);
}

std::array<TQorButton_trun*, 7> TQorButton_trun::navigationButtons(QWidget* parent) {
    static const char* pictures[] = {"nav_home",  "nav_text",   "nav_image", "nav_effect",
                                     "nav_frame", "nav_resize", "nav_rename"};
    static const char* names[] = {"Home", "Text", "Image", "Effect", "Frame", "Resize", "Rename"};
    std::array<TQorButton_trun*, 7> buttons{};
    for (int i = 0; i < 7; ++i) {
        auto* b = new TQorButton_trun(parent);
        b->setPicture(pellucor::uiScreenPicture(QString::fromLatin1(pictures[i])));
        b->setHint(QString::fromLatin1(names[i]));
        // b->width() is one frame wide only once setPicture has sized the button, so the move
        // comes after it.
        b->move(pellucor::mainwin::kNavigationLeft + i * b->width(), 0);
        buttons[std::size_t(i)] = b;
    }
    return buttons;
}

QFont TQorButton_trun::captionFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    return f;
}

void TQorButton_trun::setDown(bool down) {
    m_down = down;
    m_frameIndex = down ? 2 : 0;
    // The next hover fades from the normal look, whatever was shown before.
    settleFade(0);
    update();
}

TQorButton::Look TQorButton_trun::restingLook() const {
    // Disabling overrides m_frameIndex without changing it, so enabling the button again brings
    // back the earlier frame.
    return {isEnabled() ? m_frameIndex : 3, -1, true};
}

void TQorButton_trun::drawCaption(QPainter& p) {
    const QFont f = captionFont();
    p.setFont(f);
    p.setPen(m_captionBright ? QColor(Qt::white) : m_textColor);
    const QFontMetrics fm(f);
    // drawText takes a baseline, so adding the ascent puts the top of the text at y 9. A 40 pixel
    // caption on a 120 pixel button starts at 60 - 20 - 20 = 20.
    p.drawText(width() / 2 - fm.horizontalAdvance(m_text) / 2 - 20, 9 + fm.ascent(), m_text);
}

void TQorButton_trun::pointerEnter() {
    if (m_isDownType) return;
    if (!m_down) m_frameIndex = 1;
    m_captionBright = true;
    // A down button keeps its pressed frame: fading it between normal and hover would hide
    // which panel is open.
    if (Ani() && isEnabled() && !m_down)
        startFade(true);
    else if (isEnabled())
        showFrame(m_frameIndex);
}

void TQorButton_trun::pointerLeave() {
    if (m_isDownType) return;
    if (!m_down) m_frameIndex = 0;
    m_captionBright = false;
    if (Ani() && isEnabled() && !m_down)
        startFade(false);
    else if (isEnabled())
        showFrame(m_frameIndex);
}

void TQorButton_trun::leftPress() {
    if (m_isDownType) return;
    settleFade(255);
    m_down = !m_down;
    // The toggle happens on the press, so a slot on clicked already reads the new Down().
    m_frameIndex = m_down ? 2 : 1;
    m_captionBright = true;
    showFrame(m_frameIndex);
}

void TQorButton_trun::leftRelease(bool over) {
    if (!m_isDownType) {
        stopFade();
        if (!m_down) m_frameIndex = 1;
        m_captionBright = true;
        showFrame(m_frameIndex);
    }
    if (over) emit clicked();
}
