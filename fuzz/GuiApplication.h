#pragma once

// Targets that make text layers need the font database, which needs a GUI application. The
// replay driver has one already; under libFuzzer the first input makes it, offscreen.

#include <QGuiApplication>

#include <cstdlib>

inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv);
    }
}
