#pragma once

#include <QString>

// Runs every stop (or only the one named) and writes <out>/<stop>.png; home is the temporary
// home folder the tour runs in. Returns the exit status.
int runTour(const QString& out, const QString& only, const QString& home);
