#pragma once

// The main of a benchmark that opens windows: a temporary HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
// Documents folder made before Qt starts (no benchmark reads or writes the real settings or
// photos), the offscreen platform unless the run asks for another, then the benchmarks.
// setUp runs once the application exists.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

inline int runAppBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {}) {
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/pellucor-bench-XXXXXX"));
    const QString home = sandbox.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + QStringLiteral("/.config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + QStringLiteral("/.local/share")), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
