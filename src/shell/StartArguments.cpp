/*
 * Sorts command line arguments into options and paths. Two passes share optionAction: the early
 * one looks for help or version and ignores the rest, while the full one also collects paths and
 * refuses unknown options. In both, "--" turns what follows into plain paths.
 */
#include "shell/StartArguments.h"

#include <QDir>

namespace pellucor {
namespace {

// Start here means that arg is neither help nor version; parseStartArguments turns that answer
// into the usage error.
StartArguments::Action optionAction(const QString& arg) {
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return StartArguments::Action::Help;
    if (arg == QLatin1String("--version") || arg == QLatin1String("-v"))
        return StartArguments::Action::Version;
    return StartArguments::Action::Start;
}

} // namespace

StartArguments::Action earlyStartAction(const QStringList& rawArguments) {
    for (const QString& arg : rawArguments) {
        if (arg == QLatin1String("--")) break;
        if (const auto action = optionAction(arg); action != StartArguments::Action::Start) return action;
    }
    return StartArguments::Action::Start;
}

StartArguments parseStartArguments(const QStringList& arguments, const QString& workingFolder) {
    StartArguments a;
    bool onlyPaths = false;
    for (const QString& arg : arguments) {
        // A second "--" is no longer special and is taken as a path.
        if (!onlyPaths && arg == QLatin1String("--")) {
            onlyPaths = true;
        } else if (!onlyPaths && arg.startsWith(u'-') && arg != QLatin1String("-")) {
            a.action = optionAction(arg);
            if (a.action == StartArguments::Action::Start)
                throw StartUsageError{QStringLiteral("unknown option %1").arg(arg)};
            // The first help or version option ends the parse, so later arguments are not checked.
            return a;
        } else if (!arg.isEmpty()) {
            // With working folder /home/a, "../b.jpg" becomes /home/b.jpg; whether the file exists
            // is not tested here. Empty arguments are dropped, as they would otherwise name the
            // working folder itself.
            a.paths << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(arg));
        }
    }
    return a;
}

QString startUsage() {
    return QStringLiteral(
        "Usage:\n"
        "  pellucor [FILE...] [FOLDER...]\n"
        "  pellucor --help | --version\n"
        "\n"
        "Starts the program with the photos given (and the photos directly in each FOLDER) in its\n"
        "photo list, or with a welcome window when none is given. When the program already runs for\n"
        "this user on this display, the photos are handed to it and this start ends.\n"
        "The headless batch is pellucor-batch (see pellucor-batch --help).\n");
}

} // namespace pellucor
