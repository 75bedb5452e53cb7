/*
 * Writes messages, questions and a one-line progress bar to stderr for several threads. The public
 * methods that print take m_lock and then call the helpers ending in Locked, which must not lock
 * again because std::mutex is not recursive. m_drawn tells whether a bar is on screen, so other
 * text can erase it first and have it redrawn below.
 */
#include "cli/Terminal.h"

#include <QDateTime>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace pellucor {

Terminal::Terminal(bool progress) : m_progress(progress && stderrIsTerminal()) {
    m_startMs = QDateTime::currentMSecsSinceEpoch();
}

bool Terminal::stderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
bool Terminal::stdinIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

void Terminal::clearProgressLocked() {
    if (m_drawn) {
        // The carriage return goes to the start of the line and the escape sequence erases from
        // there to its end.
        std::fputs("\r\033[K", stderr);
        m_drawn = false;
    }
}

void Terminal::drawProgressLocked() {
    // Also keeps line() and ask() from drawing before the first progress() call, and the division
    // below from a zero total.
    if (!m_progress || m_total <= 0) return;
    constexpr int kWidth = 30;
    // Rounded down: 5 of 20 gives 150 / 20 = 7 marks and 23 dots, so the bar is full only when
    // done reaches total.
    const int filled = m_done * kWidth / m_total;
    const double seconds = (QDateTime::currentMSecsSinceEpoch() - m_startMs) / 1000.0;
    // The average since construction, not the current speed.
    const double rate = seconds > 0 ? m_done / seconds : 0;
    QString eta = QStringLiteral("--:--");
    if (rate > 0) {
        // With 10 of 40 done in 20 s the rate is 0.5 and 60 s remain, shown as 01:00. Hours are
        // not split off: 4000 s reads 66:40.
        const int left = int((m_total - m_done) / rate + 0.5);
        eta = QStringLiteral("%1:%2").arg(left / 60, 2, 10, QChar(u'0')).arg(left % 60, 2, 10, QChar(u'0'));
    }
    const QString bar = QString(filled, u'#') + QString(kWidth - filled, u'.');
    const QString text = QStringLiteral("\r[%1] %2/%3  %4 photos/s  %5 left")
                             .arg(bar)
                             .arg(m_done)
                             .arg(m_total)
                             .arg(rate, 0, 'f', 2)
                             .arg(eta);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_drawn = true;
}

QString Terminal::printable(const QString& text) {
    // File names may carry anything; an escape sequence among them must not retitle, clear or
    // move the terminal. Control characters (C0, DEL, C1) are shown as \xNN.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void Terminal::line(const QString& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    clearProgressLocked();
    // The line break is added after printable(), which would turn it into \x0a.
    std::fputs((printable(text) + u'\n').toLocal8Bit().constData(), stderr);
    drawProgressLocked();
    std::fflush(stderr);
}

void Terminal::progress(int done, int total) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_done = done;
    m_total = total;
    drawProgressLocked();
}

void Terminal::finishProgress() {
    std::lock_guard<std::mutex> hold(m_lock);
    clearProgressLocked();
    // From here on drawProgressLocked() returns at once, so later messages bring no bar back.
    m_progress = false;
    std::fflush(stderr);
}

bool Terminal::ask(const QString& question, QString& answer) {
    std::lock_guard<std::mutex> hold(m_lock);
    clearProgressLocked();
    std::fputs(printable(question).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    // The lock is held while waiting, so other threads' messages are held back until the answer
    // comes. An empty line counts as an answer; only end of input or a read failure gives false.
    const bool got = bool(std::getline(std::cin, line));
    answer = QString::fromLocal8Bit(line).trimmed();
    drawProgressLocked();
    return got;
}

} // namespace pellucor
