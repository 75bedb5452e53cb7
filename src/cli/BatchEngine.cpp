// pellucor-batch's engine: the watermarking batch without a window, in a module of its own that
// the launcher (main.cpp) opens only when there is work, so that --version and --help load no Qt.

#include "cli/BatchArguments.h"
#include "cli/HeadlessBatch.h"
#include "cli/HotFolder.h"
#include "cli/Terminal.h"
#include "periphery/UpdateCheck.h"

#include <QGuiApplication>

#include <malloc.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The first Ctrl+C or SIGTERM finishes the photo in progress and stops; a second one ends the
// program.
extern "C" void onInterrupt(int signal) {
    g_stop.store(true);
    std::signal(signal, SIG_DFL);
}

// Qt's own notes (a missing runtime folder and the like) are not the user's business on a
// terminal; its errors still are.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("PELLUCOR_QT_MESSAGES"))
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

// --help and --version answer before anything is started: no application, no platform plugin.
// Anything else (or arguments that do not parse here, Qt's own among them) goes the full way.
bool answeredAtOnce(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    pellucor::BatchArguments job;
    try {
        job = pellucor::parseBatchArguments(arguments);
    } catch (const pellucor::UsageError&) {
        return false;
    }
    using Action = pellucor::BatchArguments::Action;
    if (job.action == Action::Help)
        print(stdout, pellucor::batchUsage());
    else if (job.action == Action::Version)
        print(stdout, QStringLiteral("pellucor-batch %1\n").arg(QLatin1String(pellucor::kOwnVersion)));
    else
        return false;
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int pellucorBatchMain(int argc, char** argv) {
    if (answeredAtOnce(argc, argv)) return 0;
    // Every photo is tens of megabytes. Left to its defaults, glibc maps each such block anew and
    // returns it when freed, so the next photo faults the same amount of fresh pages in again
    // (a seventh of a batch's time on virtual machines). Kept in the heap, the memory of one photo
    // serves the next.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Text layers need fonts, and fonts need a GUI application; no screen is needed for them.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(qtMessages);
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    pellucor::BatchArguments job;
    try {
        job = pellucor::parseBatchArguments(arguments);
    } catch (const pellucor::UsageError& e) {
        print(stderr, QStringLiteral("pellucor-batch: %1\n\n%2").arg(e.message, pellucor::batchUsage()));
        return pellucor::kExitUsage;
    }
    using Action = pellucor::BatchArguments::Action;
    switch (job.action) {
    case Action::Help:
        print(stdout, pellucor::batchUsage());
        return 0;
    case Action::Version:
        print(stdout, QStringLiteral("pellucor-batch %1\n").arg(QLatin1String(pellucor::kOwnVersion)));
        return 0;
    case Action::Describe: {
        pellucor::Terminal terminal(false);
        return pellucor::describeTemplate(job.templatePath, terminal);
    }
    case Action::Run:
        break;
    }
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    pellucor::Terminal terminal(!job.quiet);
    if (!job.watchFolder.isEmpty()) return pellucor::HotFolder(job, terminal, g_stop).run();
    return pellucor::runHeadlessBatch(job, terminal, g_stop);
}
