#pragma once

// The main of a benchmark that needs fonts or other parts of Qt's GUI module: an offscreen GUI
// application around the benchmark run. Include once, from the benchmark's .cpp.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
