/*
 * Draws a button from a strip of four pictures: normal, hover, pressed and disabled, with an
 * optional caption. Pointer and key events choose a look, which showLook() stores for the next
 * paintEvent(); while the pointer comes or goes, m_timer drives m_fade and each tick supplies the
 * next look. The left mouse button and the Space key share leftPress() and leftRelease(), so both
 * give the same pictures and the same clicked(). A press or release first stops a running fade, or
 * its next tick would paint over the new picture.
 */
#include "app/widgets/TQorButton.h"

#include "ui/UiPictures.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TQorButton::TQorButton(QWidget* parent) : QWidget(parent) {
    resize(105, 105);
    // Tab reaches the button, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &TQorButton::fadeTick);
}

// A strip of 240 × 60 pixels with ratio 2 gives four frames of 60 × 60 pixels, each covering 30 ×
// 30 logical ones, which becomes the button's size. A strip narrower than four pixels leaves the
// frames null and the size as it was.
void TQorButton::setPicture(const QImage& strip) {
    m_strip = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A strip drawn for a dense screen (device pixel ratio above 1) covers the same logical size.
    const qreal ratio = m_strip.devicePixelRatio();
    const int fw = m_strip.width() / 4;
    for (int k = 0; k < 4; ++k) {
        m_frames[std::size_t(k)] = fw > 0 ? m_strip.copy(k * fw, 0, fw, m_strip.height()) : QImage();
        m_frames[std::size_t(k)].setDevicePixelRatio(ratio);
    }
    if (fw > 0) {
        resize(m_frames[0].deviceIndependentSize().toSize());
        // From here on, entering and leaving fade instead of switching frames at once.
        m_ani = true;
    }
    // sizeHint() follows the first frame, so layouts have to ask for it again.
    updateGeometry();
    update();
}

void TQorButton::setMYText(const QString& text) {
    m_text = text;
    updateAccessibleName();
    update();
}

void TQorButton::setMYTextColor(const QColor& c) {
    m_textColor = c;
    update();
}

void TQorButton::setMYTextSize(int pixels) {
    m_textSize = pixels;
    update();
}

void TQorButton::setMYTextLeft_Space(int dx) {
    m_textLeft = dx;
    update();
}

void TQorButton::setMYTextTop_Space(int dy) {
    m_textTop = dy;
    update();
}

TQorButton* TQorButton::withPicture(QWidget* parent, const QString& picture, const QString& hint) {
    auto* b = new TQorButton(parent);
    b->setPicture(pellucor::uiScreenPicture(picture));
    b->setHint(hint);
    return b;
}

void TQorButton::setHint(const QString& hint) {
    m_hint = hint;
    setToolTip(hint);
    updateAccessibleName();
}

void TQorButton::updateAccessibleName() {
    // The hint goes before the caption. Both setters call this, so it doesn't matter which is set
    // first.
    setAccessibleName(m_hint.isEmpty() ? m_text : m_hint);
}

QSize TQorButton::sizeHint() const {
    return m_frames[0].isNull() ? QSize(105, 105) : m_frames[0].deviceIndependentSize().toSize();
}

// The pending mark lets the next paint tell a chosen look from a repaint that came for another
// reason.
void TQorButton::showLook(Look look) {
    m_look = look;
    m_lookPending = true;
    update();
}

void TQorButton::startFade(bool entering) {
    if (entering)
        m_fade.enter();
    else
        m_fade.leave();
    m_timer.start();
}

void TQorButton::stopFade() {
    m_timer.stop();
    m_fade.stop();
}

void TQorButton::settleFade(int counter) {
    m_timer.stop();
    m_fade.settle(counter);
}

void TQorButton::fadeTick() {
    const pellucor::ButtonFade::Frame fr = m_fade.tick();
    // Checked after the tick, so the fade's last picture is still shown below.
    if (!m_fade.running()) m_timer.stop();
    switch (fr.show) {
    case pellucor::ButtonFade::Show::Blend:
        showLook({0, fr.counter, false});
        break;
    case pellucor::ButtonFade::Show::Hover:
        showFrame(1, false);
        break;
    case pellucor::ButtonFade::Show::Normal:
        showFrame(0, false);
        break;
    }
}

TQorButton::Look TQorButton::restingLook() const {
    // A blend counter of -1 means no blending: paintEvent() blends only from 0 upwards.
    return {isEnabled() ? 0 : 3, -1, true};
}

void TQorButton::drawCaption(QPainter& p) {
    QFont f(QStringLiteral("Arial"));
    // A font's pixel size must be above zero.
    f.setPixelSize(std::max(1, m_textSize));
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_textColor);
    const QFontMetrics fm(f);
    // Centres the caption and then shifts it by the two offsets: on a 105 pixel button a text 40
    // wide starts at 52 - 20 = 32. drawText() wants the baseline, hence the added ascent.
    const int x = width() / 2 + m_textLeft - fm.horizontalAdvance(m_text) / 2;
    const int y = height() / 2 + m_textTop - fm.height() / 2;
    p.drawText(x, y + fm.ascent(), m_text);
}

void TQorButton::paintEvent(QPaintEvent*) {
    // A repaint without a chosen look, such as one caused by a setter, draws the normal or the
    // disabled frame.
    if (!m_lookPending) m_look = restingLook();
    m_lookPending = false;
    // The surface has the pixels of the frames: the screen's when the strip was drawn for it.
    const qreal ratio = m_frames[0].isNull() ? 1.0 : m_frames[0].devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The surface is kept between paints and made anew only when its size or ratio changes: a 30 ×
    // 30 button at ratio 2 needs 60 × 60 pixels.
    if (m_surface.size() != pixels || m_surface.devicePixelRatio() != ratio) {
        m_surface = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_surface.setDevicePixelRatio(ratio);
    }
    // The kept surface still holds the last picture, which would show through the transparent
    // parts of the next.
    m_surface.fill(Qt::transparent);
    {
        // The block ends this painter before the surface is drawn onto the widget.
        QPainter p(&m_surface);
        if (m_look.blendCounter >= 0 && !m_frames[0].isNull()) {
            pellucor::ButtonFade::blend(m_frames[0], m_frames[1], m_look.blendCounter, m_blend);
            m_blend.setDevicePixelRatio(ratio);
            p.drawImage(0, 0, m_blend);
        } else if (!m_frames[std::size_t(m_look.frame)].isNull()) {
            p.drawImage(0, 0, m_frames[std::size_t(m_look.frame)]);
        }
        if (m_look.caption && !m_text.isEmpty()) {
            p.setRenderHint(QPainter::TextAntialiasing);
            drawCaption(p);
        }
    }
    QPainter w(this);
    w.drawImage(0, 0, m_surface);
    if (hasFocus() && m_keyboardFocus) {
        // Only the keyboard shows where focus is: the pictures have no focus look of their own.
        w.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one pixel outline reaches one pixel beyond the rectangle's width and height, so taking
        // off 2 leaves the same one pixel margin on all sides.
        w.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void TQorButton::pointerEnter() {
    // A disabled button takes neither branch and keeps its picture.
    if (m_ani && isEnabled())
        startFade(true);
    else if (isEnabled())
        showFrame(1);
}

void TQorButton::pointerLeave() {
    if (m_ani && isEnabled())
        startFade(false);
    else if (isEnabled())
        showFrame(0);
}

void TQorButton::leftPress() {
    settleFade(255);
    showFrame(2);
}

// The hover frame is shown whether or not the pointer is still over the button; only the click
// depends on it. clicked() comes last, so its slots find the fade stopped and the look already
// set.
void TQorButton::leftRelease(bool over) {
    stopFade();
    showFrame(1);
    if (over) emit clicked();
}

void TQorButton::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (!isVisible()) return;
    pointerEnter();
    emit pointerEntered();
}

void TQorButton::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (!isVisible()) return;
    pointerLeave();
    emit pointerLeft();
}

void TQorButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        leftPress();
    else
        QWidget::mousePressEvent(e);
}

void TQorButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        leftRelease(rect().contains(e->position().toPoint()));
    else
        QWidget::mouseReleaseEvent(e);
}

void TQorButton::keyPressEvent(QKeyEvent* e) {
    // Holding Space repeats press and release events; skipping the repeats makes one hold one
    // click.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        m_spaceDown = true;
        leftPress();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TQorButton::keyReleaseEvent(QKeyEvent* e) {
    // m_spaceDown makes sure the press was taken here: a release whose press went to another
    // widget, or was followed by a loss of focus, does not click.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && m_spaceDown) {
        m_spaceDown = false;
        leftRelease(true);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TQorButton::focusInEvent(QFocusEvent* e) {
    // Focus given by a plain setFocus() call has another reason and shows no mark.
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                      e->reason() == Qt::ShortcutFocusReason;
    showLook(m_look); // the focus mark changes, the look stays
    QWidget::focusInEvent(e);
}

void TQorButton::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    // Forgets a held Space, so its later release can't click.
    m_spaceDown = false;
    showLook(m_look);
    QWidget::focusOutEvent(e);
}

void TQorButton::changeEvent(QEvent* e) {
    // A running fade would go on putting normal and hover pictures on a disabled button. Once it
    // is stopped, the repaint that follows the change can fall back to the disabled frame.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) stopFade();
    QWidget::changeEvent(e);
}
