#pragma once

#include "shell/SplashFade.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// The splash: the program folder's "App_date.dat" (a PNG with alpha) on a frameless,
// translucent, always-on-top window, fading in, waiting while the loading window works, fading
// out. Without a compositor per-pixel alpha cannot show: the window is then cut to the
// picture's shape (its alpha as a mask) and fades as a whole where the platform can.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(const QString& picturePath, QWidget* parent = nullptr);

    // Whether the picture could be read; without it the splash shows nothing.
    bool hasPicture() const { return !m_picture.isNull(); }
    // Centres the window on the screen, shows it and starts fading in.
    void start();
    // After the loading window has closed: 100 ms, then fade out.
    void fadeOutSoon();
    // The opacity last drawn (-1 before the first tick).
    int drawnOpacity() const { return m_drawn; }
    // Whether the picture's alpha is shown through a window mask.
    bool usesMask() const { return m_masked; }
    // Steps the fade once (the timer's slot; public so the tour can stop at a given opacity).
    void fadeTick();
    QTimer& fadeTimer() { return m_timer; }

signals:
    // Fully faded in: the loading window comes next.
    void fadedIn();
    // Faded out and closed.
    void finished();
    // The window could not be made; why, in the window system's words where it gives any.
    void cannotBeShown(const QString& reason);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture;
    pellucor::SplashFade m_fade;
    QTimer m_timer;
    int m_drawn = -1;
    bool m_masked = false;
};
