/*
 * Decides what the batch window shows and allows, as free functions that keep no state between
 * calls. Stored values are read from the settings file each time they are needed, and a file that
 * cannot be read counts as one without the value. browseStartFolder serves both the folder picker
 * and the last resort of openOutputFolder, so the two lead to the same place.
 */
#include "batch/BatchWindowRules.h"

#include "batch/FileManager.h"
#include "batch/OutputFormats.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/Settings.h"

#include <QFileInfo>

namespace pellucor {

namespace {

QString storedOutputDir(const QString& settingsPath) {
    try {
        return IniFile(settingsPath).readString(settings::kSection, settings::kOutputDir, QString());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

BatchWindowStart readBatchWindowStart(const QString& settingsPath, const QString& dataFolder) {
    BatchWindowStart start;
    start.outputFolder = storedOutputDir(settingsPath);
    // The default is offered whether or not the folder exists; browseStartFolder, by contrast,
    // checks for it.
    if (start.outputFolder.isEmpty()) start.outputFolder = dataFolder + QLatin1String("OutputPic/");
    QString format;
    try {
        format = IniFile(settingsPath).readString(settings::kSection, settings::kOutputFormat, QString());
    } catch (const std::exception&) {
    }
    start.formatIndex = outputFormatIndexFromSetting(format);
    return start;
}

QString browseStartFolder(const QString& settingsPath, const QString& dataFolder,
                          const QString& programFolder) {
    const QString stored = storedOutputDir(settingsPath);
    if (!stored.isEmpty()) return stored;
    const QString output = dataFolder + QLatin1String("OutputPic/");
    return QFileInfo(output).isDir() ? output : programFolder;
}

BatchControls batchControls(bool running, bool newDpiTicked) {
    BatchControls c;
    c.formatList = c.folderBox = c.browse = c.openFolder = c.newDpiCheck = c.optionGroups = !running;
    // Independent of running, so the DPI value can still be edited during a run.
    c.dpiBox = newDpiTicked;
    return c;
}

bool swatchOpensColourDialog(bool rightButton, bool transparentColourTicked) {
    return !rightButton && transparentColourTicked;
}

bool runPressStops(qint64 msSinceStartingPress, int doubleClickIntervalMs) {
    // With an interval of 400 ms, a press after 399 ms is ignored and one after 400 ms stops the
    // run. A negative time also stops it.
    return msSinceStartingPress < 0 || msSinceStartingPress >= doubleClickIntervalMs;
}

QImage firstPhotoPreview(const QString& path, QSize size) {
    try {
        QImage picture = decode(path, size).image;
        // Decoding may return more than size, so the rest is scaled here: 800x600 into 400x400
        // becomes 400x300. Smaller pictures are never enlarged.
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    } catch (const std::exception&) {
        return {};
    }
}

void openOutputFolder(FileManager& files, const QString& lastOutputPath, const QString& settingsPath,
                      const QString& dataFolder, const QString& programFolder) {
    // The last output may have been moved or deleted since the run, hence the check on disk.
    if (!lastOutputPath.isEmpty() && QFileInfo::exists(lastOutputPath)) {
        files.showItem(lastOutputPath);
        return;
    }
    files.openFolder(browseStartFolder(settingsPath, dataFolder, programFolder));
}

} // namespace pellucor
