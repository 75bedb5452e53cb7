#pragma once

#include <QString>

namespace pellucor {

// Every question or message the core must put to a person goes through here. The desktop
// program answers with message boxes, the headless batch with its flags and stderr, tests
// with scripted answers.
class Prompts {
public:
    enum class Icon { Information, Warning, Error };
    enum class Answer { Yes, No, YesToAll, NoToAll, Cancel };

    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void message(const QString& text, Icon icon) = 0;
    // A message whose window carries a title of its own; the default shows it untitled.
    virtual void titledMessage(const QString& title, const QString& text, Icon icon) {
        (void)title;
        message(text, icon);
    }
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text, Icon icon) = 0;
    // A question answered with OK or Cancel; true for OK. The default puts it as confirm().
    virtual bool confirmOk(const QString& text, Icon icon) { return confirm(text, icon); }
    // The overwrite question of a batch: Yes, No, Yes to all, No to all, or Cancel.
    virtual Answer askOverwrite(const QString& text) = 0;
    // The default beep of a failed action.
    virtual void beep() = 0;
};

} // namespace pellucor
