/*
 * Moves a blocking call to a worker thread while the calling thread pumps events, then replays
 * there what the call said through the held prompts.
 */
#include "app/batch/NetworkWait.h"

#include "shell/EventPump.h"

#include <atomic>
#include <thread>

NetworkWait::NetworkWait(pellucor::Prompts& real) : m_held(real) {}

// work must not let an exception out: leaving the thread's function that way ends the program.
void NetworkWait::run(const std::function<void()>& work) {
    m_held.holding = true;
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done.store(true);
    });
    while (!done.load())
        pellucor::EventPump::waitWithoutInput(10);
    // After the join the worker can no longer add to the held messages, so they need no lock.
    t.join();
    m_held.holding = false;
    m_held.release();
}

void NetworkWait::HeldPrompts::release() {
    // Messages come first, in their order, then the beeps.
    for (const auto& [titled, title, text, icon] : m_messages)
        titled ? m_real.titledMessage(title, text, icon) : m_real.message(text, icon);
    for (int i = 0; i < m_beeps; ++i)
        m_real.beep();
    m_messages.clear();
    m_beeps = 0;
}

void NetworkWait::HeldPrompts::message(const QString& text, Icon icon) {
    if (holding)
        m_messages.emplace_back(false, QString(), text, icon);
    else
        m_real.message(text, icon);
}

void NetworkWait::HeldPrompts::titledMessage(const QString& title, const QString& text, Icon icon) {
    if (holding)
        m_messages.emplace_back(true, title, text, icon);
    else
        m_real.titledMessage(title, text, icon);
}

void NetworkWait::HeldPrompts::beep() {
    if (holding)
        ++m_beeps;
    else
        m_real.beep();
}
