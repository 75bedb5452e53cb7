#pragma once

#include "shell/ButtonFade.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

// A picture button: one picture holds its four looks side by side (normal, hover, pressed,
// disabled); the pointer entering fades it from the normal to the hover look in 26 ticks of
// 10 ms (the arithmetic is pellucor::ButtonFade). A caption may be drawn over the picture.
//
// Paint draws the resting frame (normal, or disabled); what enter, leave, press, release and the
// fade show is drawn by the paint that follows them and lasts until the next plain repaint. So a
// repaint during a fade shows the resting frame and the next tick the blend again.
//
// The picture carries no text, so each button has a hint that serves as tooltip and accessible
// name (the caption when there is no hint); it takes keyboard focus by Tab and Space presses it.
class TQorButton : public QWidget {
    Q_OBJECT
public:
    explicit TQorButton(QWidget* parent = nullptr);
    // A button showing the program's picture strip `picture` (pellucor::uiPicture) with its hint.
    static TQorButton* withPicture(QWidget* parent, const QString& picture, const QString& hint);

    // The four-frame state picture; a non-empty one sizes the button to one frame and turns the
    // fade on.
    void setPicture(const QImage& strip);
    const QImage& Picture() const { return m_strip; }
    bool Ani() const { return m_ani; }
    void setAni(bool on) { m_ani = on; }

    void setMYText(const QString& text);
    const QString& MYText() const { return m_text; }
    void setMYTextColor(const QColor& c);
    void setMYTextSize(int pixels);
    void setMYTextLeft_Space(int dx);
    void setMYTextTop_Space(int dy);
    void setHint(const QString& hint);
    const QString& hint() const { return m_hint; }

    QSize sizeHint() const override;
    // One frame's logical width.
    int frameWidth() const { return int(m_frames[0].deviceIndependentSize().width()); }
    // Frame k of the state picture (premultiplied), as drawn.
    const QImage& frameImage(int k) const { return m_frames[std::size_t(k)]; }
    // The pixels of the last paint: what the screen shows.
    const QImage& shown() const { return m_surface; }
    const pellucor::ButtonFade& fade() const { return m_fade; }
    // The fade's 10 ms timer and its slot; tests stop the one and step the other.
    QTimer& fadeTimer() { return m_timer; }
    void fadeTick();

signals:
    void clicked();
    void pointerEntered();
    void pointerLeft();

protected:
    // A look is drawn by the next paint: one frame, or the blend at the fade's counter; with or
    // without the caption.
    struct Look {
        int frame = 0;
        int blendCounter = -1; // >= 0: the blend of frames 0 and 1 at this counter
        bool caption = true;
    };
    void showLook(Look look);
    void showFrame(int k, bool caption = true) { showLook({k, -1, caption}); }
    void startFade(bool entering);
    void stopFade();
    // Ends any fade at the given counter.
    void settleFade(int counter);

    // The look of a plain repaint.
    virtual Look restingLook() const;
    virtual void drawCaption(QPainter& p);
    virtual void pointerEnter();
    virtual void pointerLeave();
    virtual void leftPress();
    virtual void leftRelease(bool over);

    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

    QString m_text;
    QColor m_textColor = Qt::black;
    int m_textSize = 18;
    int m_textLeft = 0;
    int m_textTop = 0;

private:
    void updateAccessibleName();

    QImage m_strip;
    std::array<QImage, 4> m_frames;
    QImage m_blend;
    QImage m_surface;
    bool m_ani = false;
    QString m_hint;
    pellucor::ButtonFade m_fade;
    QTimer m_timer;
    Look m_look;
    bool m_lookPending = false;
    bool m_keyboardFocus = false;
    bool m_spaceDown = false;
};
