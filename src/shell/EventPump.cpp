/*
 * Runs the event loop in the middle of longer work, with or without user input, and tracks which
 * work is running through guards.
 */
#include "shell/EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace pellucor {
namespace {

thread_local int t_guardsHeld = 0;

} // namespace

void EventPump::waitWithoutInput(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void EventPump::pumpWithoutInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EventPump::pumpAll() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The caller's flag must outlive the guard. A guard that finds it already set leaves both flag and
// count untouched, also on destruction.
BusyGuard::BusyGuard(bool& running) : m_running(running), m_held(!running) {
    if (!m_held) return;
    m_running = true;
    ++t_guardsHeld;
}

BusyGuard::~BusyGuard() {
    if (!m_held) return;
    m_running = false;
    --t_guardsHeld;
}

bool BusyGuard::anyHeld() {
    return t_guardsHeld > 0;
}

} // namespace pellucor
