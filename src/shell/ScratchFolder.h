#pragma once

#include <QString>

namespace pellucor {

// Deletes every file below dataFolder + "Temp/", depth first; folders stay, and a file that
// cannot be deleted is skipped.
void emptyScratchFolder(const QString& dataFolder);

} // namespace pellucor
