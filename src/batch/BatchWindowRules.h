#pragma once

// The rules of the batch window that are not the run itself: what the boxes show when the window
// opens, where the folder picker starts, which controls a run disables, when a transparent-colour
// swatch opens the colour dialog, which press on Run stops a run, the preview of the first photo,
// and the "open folder" button.

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace pellucor {

class FileManager;

// The folder box and the format list when the window is shown: OutputDir, else the data folder's
// "OutputPic/"; OutputFormat, else JPEG.
struct BatchWindowStart {
    QString outputFolder;
    int formatIndex = 1;
};
BatchWindowStart readBatchWindowStart(const QString& settingsPath, const QString& dataFolder);

// Where the folder picker starts: OutputDir, else the data folder's "OutputPic/" when it exists,
// else the program folder.
QString browseStartFolder(const QString& settingsPath, const QString& dataFolder,
                          const QString& programFolder);

// Which controls take input. A run disables the format list, the folder box, Browse, the open
// folder button, "New DPI" and the option groups; the preview, open-folder and upload boxes, the
// DPI box and the FTP settings button stay usable. The DPI box follows "New DPI" alone.
struct BatchControls {
    bool formatList = true;
    bool folderBox = true;
    bool browse = true;
    bool openFolder = true;
    bool newDpiCheck = true;
    bool optionGroups = true;
    bool dpiBox = false;
};
BatchControls batchControls(bool running, bool newDpiTicked);

// A press on a transparent-colour swatch opens the colour dialog: any button but the right one,
// while the group's "TranspColor " box is ticked.
bool swatchOpensColourDialog(bool rightButton, bool transparentColourTicked);

// A press on Run while a run goes on stops it, except the second press of a double click: one
// that comes within the platform's double-click interval of the press that started the run.
bool runPressStops(qint64 msSinceStartingPress, int doubleClickIntervalMs);

// The first photo as the preview shows it when the window opens: a GIF's first frame, any other
// photo read by its content; decoded near size (a JPEG at a reduced scale). Null when it cannot be
// read.
QImage firstPhotoPreview(const QString& path, QSize size);

// The open-folder button: the file manager on the last output with that file selected when it
// exists, else the folder the picker would start at.
void openOutputFolder(FileManager& files, const QString& lastOutputPath, const QString& settingsPath,
                      const QString& dataFolder, const QString& programFolder);

} // namespace pellucor
