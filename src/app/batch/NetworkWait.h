#pragma once

#include "shell/Prompts.h"

#include <functional>
#include <tuple>
#include <vector>

// Runs a blocking network call (connect, list, log out: up to a connect and a reply timeout) on a
// thread of its own while the windows keep painting, user input held back (EventPump). The call's
// messages and beeps are held while it runs and shown afterwards on the interface thread: give the
// core object prompts() instead of the program's prompts.
class NetworkWait {
public:
    explicit NetworkWait(pellucor::Prompts& real);

    pellucor::Prompts& prompts() { return m_held; }
    // Returns when work has returned; then shows what it said.
    void run(const std::function<void()>& work);

private:
    class HeldPrompts : public pellucor::Prompts {
    public:
        explicit HeldPrompts(pellucor::Prompts& real) : m_real(real) {}
        bool holding = false;
        void release();
        void message(const QString& text, Icon icon) override;
        void titledMessage(const QString& title, const QString& text, Icon icon) override;
        bool confirm(const QString& text, Icon icon) override { return m_real.confirm(text, icon); }
        Answer askOverwrite(const QString& text) override { return m_real.askOverwrite(text); }
        void beep() override;

    private:
        pellucor::Prompts& m_real;
        std::vector<std::tuple<bool, QString, QString, Icon>> m_messages; // titled, title, text, icon
        int m_beeps = 0;
    };
    HeldPrompts m_held;
};
