// pellucor: the desktop program.

#include "shell/AppStartup.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char** argv) {
    // The batch window's workers handle tens of megabytes per photo: kept in the heap, the memory of
    // one photo serves the next instead of being mapped and faulted in anew (as pellucor-batch).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QApplication app(argc, argv);
    AppStartup::setUpApplication();
    AppStartup startup;
    startup.start();
    return QApplication::exec();
}
