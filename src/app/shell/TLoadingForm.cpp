/*
 * Reads the watermark library while showing its progress. The first show event queues load(),
 * which runs the reading on this thread and updates bar and label from the callback. After that
 * libraryReady() goes out at once, and finished() follows a second later, when the window has
 * closed.
 */
#include "app/shell/TLoadingForm.h"

#include "shell/WatermarkLibrary.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

using namespace pellucor;

TLoadingForm::TLoadingForm(WatermarkLibrary& library, QString exampleFolder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_library(library),
      m_folder(std::move(exampleFolder)) {
    setObjectName(QStringLiteral("LoadingForm"));
    setFixedSize(289, 51);
    m_background = uiScreenPicture(QStringLiteral("bg_loading"));
    m_text = new QLabel(WatermarkLibrary::loadingText(0, 1), this);
    m_text->setGeometry(48, 6, 232, 18);
    m_text->setStyleSheet(QStringLiteral("color: rgb(226,234,242);"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    m_text->setFont(f);
    m_bar = new QProgressBar(this);
    m_bar->setGeometry(48, 28, 230, 12);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
}

QString TLoadingForm::text() const {
    return m_text->text();
}

int TLoadingForm::value() const {
    return m_bar->value();
}

int TLoadingForm::maximum() const {
    return m_bar->maximum();
}

void TLoadingForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown more than once, and this flag keeps the load to the first time.
    if (m_started) return;
    m_started = true;
    // Read once the window is on screen, so its first paint shows 0 %.
    QTimer::singleShot(0, this, &TLoadingForm::load);
}

void TLoadingForm::load() {
    // A library that already has content is not read again, but both signals still follow.
    if (m_library.empty()) {
        m_library.DrawWatermark(m_folder, [this](int i, int count, const QString& text) {
            // At least 1, since a range of 0 to 0 would turn the bar into a busy indicator.
            m_bar->setRange(0, std::max(1, count));
            m_bar->setValue(i);
            m_text->setText(text);
            // Keeps the window painted; input waits until start-up is done.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    emit libraryReady();
    // With this form as the timer's context, the call is dropped if the form is destroyed within
    // the second.
    QTimer::singleShot(1000, this, [this] {
        close();
        emit finished();
    });
}

void TLoadingForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}
