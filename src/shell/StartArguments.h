#pragma once

// The command line of the desktop program: photos and folders to open, or --help / --version.

#include <QString>
#include <QStringList>

namespace pellucor {

struct StartArguments {
    enum class Action { Start, Help, Version };
    Action action = Action::Start;
    QStringList paths; // absolute and clean, in the order given
};

struct StartUsageError {
    QString message;
};

// Help or version asked for, read from the raw arguments (without the program's name) before the
// application exists, so both answer without a display. Start otherwise; "--" ends the options.
StartArguments::Action earlyStartAction(const QStringList& rawArguments);

// The arguments left after the toolkit took its own options (-platform and the like); relative
// paths are taken from workingFolder. Throws StartUsageError for an unknown option.
StartArguments parseStartArguments(const QStringList& arguments, const QString& workingFolder);

QString startUsage();

} // namespace pellucor
