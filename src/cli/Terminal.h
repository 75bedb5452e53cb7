#pragma once

// The headless batch's terminal: one lock over stderr, so the progress line, messages from the
// workers and the overwrite question never write over each other.

#include <QString>

#include <mutex>

namespace pellucor {

class Terminal {
public:
    // progress: draw a progress line (only when stderr is a terminal).
    explicit Terminal(bool progress);

    // A line on stderr; a progress line on screen is cleared first and drawn again after.
    void line(const QString& text);
    // Redraws the progress line: photos done of total, rate and time left.
    void progress(int done, int total);
    // Clears the progress line for good.
    void finishProgress();
    // Asks on the terminal and reads one line of stdin; nothing at end of input.
    bool ask(const QString& question, QString& answer);

    // text with its control characters shown as \xNN (what line() and ask() print).
    static QString printable(const QString& text);

    static bool stderrIsTerminal();
    static bool stdinIsTerminal();

private:
    void clearProgressLocked();
    void drawProgressLocked();

    std::mutex m_lock;
    bool m_progress = false;
    bool m_drawn = false;
    int m_done = 0;
    int m_total = 0;
    qint64 m_startMs = 0;
};

} // namespace pellucor
