#include "app/shell/TSplashForm.h"

#include "app/shell/Compositing.h"

#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QScreen>
#include <QWindow>

TSplashForm::TSplashForm(const QString& picturePath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Any readable PNG will do, whatever the file's name says.
    m_picture = QImage(picturePath, "PNG");
    if (!m_picture.isNull()) {
        m_picture = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        setFixedSize(m_picture.size());
        if (!platformHasCompositing()) {
            // The picture's shape: pixels at least half opaque.
            setMask(QBitmap::fromImage(
                m_picture.createAlphaMask(Qt::ThresholdAlphaDither | Qt::ThresholdDither)));
            m_masked = true;
        }
    }
    m_timer.setInterval(pellucor::SplashFade::kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TSplashForm::fadeTick);
}

void TSplashForm::start() {
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Without a native window the splash cannot show at all (the mask fallback needs one too).
    winId();
    if (!windowHandle() || !windowHandle()->handle()) {
        emit cannotBeShown(QStringLiteral("the %1 window system did not create the window")
                               .arg(QGuiApplication::platformName()));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_fade.start();
    m_drawn = -1;
    if (m_masked) setWindowOpacity(0.0);
    show();
    m_timer.start();
}

void TSplashForm::fadeOutSoon() {
    QTimer::singleShot(pellucor::SplashFade::kPauseBeforeOutMs, this, [this] {
        m_fade.fadeOut();
        m_timer.start();
    });
}

void TSplashForm::fadeTick() {
    const pellucor::SplashFade::Tick t = m_fade.tick();
    if (t.opacity >= 0) {
        m_drawn = t.opacity;
        // A masked window has no per-pixel alpha: the whole window fades where the window
        // manager honours window opacity.
        if (m_masked) setWindowOpacity(t.opacity / 255.0);
        update();
    }
    if (t.full) {
        m_timer.stop();
        emit fadedIn();
    }
    if (t.close) {
        m_timer.stop();
        close();
        QApplication::restoreOverrideCursor();
        emit finished();
    }
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (m_picture.isNull() || m_drawn < 0) return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(m_masked ? 1.0 : m_drawn / 255.0);
    p.drawImage(0, 0, m_picture);
}
