#pragma once

// A main for widget tests: a temporary HOME, XDG_CONFIG_HOME and Documents folder made before Qt
// starts, so nothing a window reads or writes touches the real settings, key file or photos; the
// offscreen platform unless a test run asks for another; the program's one style, palette and
// style sheet, as the program sets them.

#include "app/widgets/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#define PELLUCOR_APP_TEST_MAIN(TestClass)                                                                    \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/pellucor-apptest-XXXXXX"));                \
        const QString home = sandbox.filePath(QStringLiteral("home"));                                       \
        QDir().mkpath(home + QStringLiteral("/Documents"));                                                  \
        setenv("HOME", qPrintable(home), 1);                                                                 \
        setenv("XDG_CONFIG_HOME", qPrintable(home + QStringLiteral("/.config")), 1);                         \
        setenv("XDG_DATA_HOME", qPrintable(home + QStringLiteral("/.local/share")), 1);                      \
        setenv("XDG_CACHE_HOME", qPrintable(home + QStringLiteral("/.cache")), 1);                           \
        setenv("QT_QPA_PLATFORM", "offscreen", 0);                                                           \
        QApplication app(argc, argv);                                                                        \
        applyProgramStyle();                                                                                 \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
