#pragma once

#include "shell/Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace pellucor::test {

// Answers questions from a script and records everything it was shown.
class ScriptedPrompts : public Prompts {
public:
    std::deque<Answer> overwriteAnswers; // popped in order; Yes when empty
    bool confirmAnswer = true;
    QStringList messages;
    std::vector<Icon> icons; // one per message
    QStringList questions;
    int beeps = 0;

    std::function<void(const QString&)> onMessage; // runs while the message would be up

    void message(const QString& text, Icon icon) override {
        if (onMessage) onMessage(text);
        messages << text;
        icons.push_back(icon);
    }
    bool confirm(const QString& text, Icon) override {
        questions << text;
        return confirmAnswer;
    }
    Answer askOverwrite(const QString& text) override {
        questions << text;
        if (overwriteAnswers.empty()) return Answer::Yes;
        const Answer a = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }
};

} // namespace pellucor::test
