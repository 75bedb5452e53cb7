#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The rules around the three ways of adding photos that a window needs before the photo list
// takes over: the file dialog's filters and start folder, the folder picker's title, the folder
// remembered after a pick, and the candidates of a drop.
namespace pellucor::addphotos {

inline constexpr const char* kFolderPickerTitle = "Please Select Folder...";

// The Add images dialog's filters, the first selected. Each is "<text> (<patterns>)" with the
// patterns separated by blanks, the form Qt's file dialogs parse.
QStringList imageFilters();

// Where the Add images dialog starts: openPicDir when it exists, else the data folder's
// "MyPhoto/", else the data folder (dataFolder ends with "/").
QString imagesStartFolder(const QString& openPicDir, const QString& dataFolder);

// The folder of the first picked file, ending with "/" (what is stored as OpenPicDir); empty
// when nothing was picked.
QString folderOfFirst(const QStringList& picked);

// The candidates of a drop: the local files and folders of a text/uri-list, in the order given,
// that still exist. A folder stays a candidate: admission rejects it like any other file that
// is not a picture.
QStringList dropCandidates(const QList<QUrl>& urls);

// The picked files that still exist, in the dialog's order.
QStringList existingFiles(const QStringList& picked);

// The candidates of paths named on the program's command line or handed over by a second start:
// a file as Add images takes it, a folder's photos as Add folder takes them (not its subfolders),
// in the order given; paths that do not exist are left out.
QStringList commandLineCandidates(const QStringList& paths);

} // namespace pellucor::addphotos
