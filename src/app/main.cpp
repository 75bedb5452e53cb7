// pellucor: the desktop program.

#include "shell/AppStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppStartup::setUpApplication();
    AppStartup startup;
    startup.start();
    return QApplication::exec();
}
