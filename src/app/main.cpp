// pellucor: the desktop program.

#include "app/AppStartup.h"
#include "periphery/UpdateCheck.h"
#include "shell/InstanceChannel.h"
#include "shell/StartArguments.h"

#include <QApplication>
#include <QDir>

#include <malloc.h>

#include <cstdio>

namespace {

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

int main(int argc, char** argv) {
    using pellucor::StartArguments;
    // --help and --version answer without a display.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    switch (pellucor::earlyStartAction(raw)) {
    case StartArguments::Action::Help:
        print(stdout, pellucor::startUsage());
        return 0;
    case StartArguments::Action::Version:
        print(stdout, QStringLiteral("pellucor %1\n").arg(QLatin1String(pellucor::kOwnVersion)));
        return 0;
    case StartArguments::Action::Start:
        break;
    }
    // The batch window's workers handle tens of megabytes per photo: kept in the heap, the memory of
    // one photo serves the next instead of being mapped and faulted in anew (as pellucor-batch).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QApplication app(argc, argv);
    StartArguments start;
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        start = pellucor::parseStartArguments(arguments, QDir::currentPath());
    } catch (const pellucor::StartUsageError& e) {
        print(stderr, QStringLiteral("pellucor: %1\n\n%2").arg(e.message, pellucor::startUsage()));
        return 2;
    }
    // A second start hands its photos to the running program and ends.
    pellucor::InstanceChannel channel(pellucor::InstanceChannel::defaultFolder(),
                                      pellucor::InstanceChannel::defaultName());
    QString why;
    const auto role = channel.claim(start.paths, &why);
    if (role == pellucor::InstanceChannel::Role::HandedOver) return 0;
    if (role == pellucor::InstanceChannel::Role::Alone)
        print(stderr,
              QStringLiteral("pellucor: later starts cannot hand their photos to this one: %1\n").arg(why));
    AppStartup::setUpApplication();
    AppStartup startup;
    QObject::connect(&channel, &pellucor::InstanceChannel::pathsReceived, &startup, &AppStartup::openPaths);
    startup.start(start.paths);
    return QApplication::exec();
}
