#include "shell/ScratchFolder.h"

#include <QDirIterator>
#include <QFile>

namespace pellucor {

void emptyScratchFolder(const QString& dataFolder) {
    // Symbolic links are removed as links, never followed, so nothing outside Temp/ is touched.
    QDirIterator it(dataFolder + "Temp", QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

} // namespace pellucor
